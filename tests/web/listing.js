// The site's listing as its JSON files give it: files.json with the
// entries of each area's area-<n>.json put in beside the area.
"use strict";
const fs = require("fs");
const path = require("path");

function readListing(site) {
  const read = (name) => JSON.parse(fs.readFileSync(path.join(site, name), "utf8"));
  const data = read("files.json");
  for (const area of data.areas) area.entries = read("area-" + area.number + ".json").entries;
  return data;
}

module.exports = { readListing };
