"""The site's listing as its JSON files give it: files.json with the
entries of each area's area-<n>.json put in beside the area."""
import json
import os


def read_listing(site):
    def read(name):
        with open(os.path.join(site, name), encoding="utf-8") as f:
            return json.load(f)
    listing = read("files.json")
    for area in listing["areas"]:
        area["entries"] = read("area-%d.json" % area["number"])["entries"]
    return listing
