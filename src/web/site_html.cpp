/*
 * Builds the pages' parts as text. A page is SitePageTop, its content and SitePageBottom; a
 * table's rows go between EntryTableOpening and EntryTableClosing in the same way. SearchPageBody
 * writes the facts of the index as script variables, and the script after them cuts a query into
 * words, loads the index pieces that can hold those words, intersects the lists of entry ids and
 * then loads the entry tables of the results it is about to show. The C++ functions escape
 * nothing, so what callers pass must already suit its place in the page.
 */
#include "web/site_html.h"

#include <algorithm>

#include "felm_version.h"
#include "support/dates.h"
#include "web/search_index.h"
#include "web/search_words.h"
#include "web/web_ids.h"

namespace felm {
namespace {

// The class letters tie this sheet to the table cells: s is the size, d the date, c the downloads,
// a the area, t text whose spaces and line ends are kept. Up to a width of 40em the head row is
// hidden, and the ::before rules put each label in front of its cell instead. For td.f the label
// goes by position, 1 for Area, 3 for Files and 4 for Bytes, so moving a column of such a table
// means changing these numbers too. tr:target colours the row that a link with an anchor leads to,
// as the search results' links do.
constexpr std::string_view kStyle =
    "body{margin:0 auto;max-width:72em;padding:.5em 1em;font:16px/1.4 sans-serif;"
    "color:#222;background:#fff}\n"
    "header nav a{margin-right:1em}\n"
    "h1{font-size:1.5em;margin:.3em 0}h2{font-size:1.2em;margin:1.2em 0 .3em}\n"
    "table{border-collapse:collapse;width:100%}\n"
    "th,td{text-align:left;vertical-align:top;padding:.2em .5em;border-bottom:1px solid #ddd}\n"
    "td.s,td.c,th.s,th.c,td.f{text-align:right;white-space:nowrap}\n"
    "td.n,td.d{white-space:nowrap;font-family:monospace}\n"
    "td.t{white-space:pre-wrap;font-family:monospace}\n"
    "td,h1,h2{overflow-wrap:anywhere}\n"
    "tr:target{background:#ffd}\n"
    "input[type=search]{font-size:1em;width:60%;max-width:30em}\n"
    "#results li{margin:.3em 0}#results div{color:#444;overflow-wrap:anywhere}\n"
    "@media (max-width:40em){table,thead,tbody,tr,td{display:block}thead{display:none}"
    "tr{border-bottom:1px solid #ccc;padding:.3em 0}td{border:0;padding:0 .2em}"
    "td.s,td.d,td.c,td.f{text-align:left;display:inline-block;margin-right:1em}"
    "td.n{font-weight:bold}"
    "td.s::before{content:\"Size \"}td.d::before{content:\"Date \"}"
    "td.c::before{content:\"Downloads \"}td.a::before{content:\"Area \"}"
    "td.f:nth-child(1)::before{content:\"Area \"}td.f:nth-child(3)::before{content:\"Files \"}"
    "td.f:nth-child(4)::before{content:\"Bytes \"}"
    "td::before{font-family:sans-serif;font-size:.85em;color:#555}}\n";

// The search results shown at first, and the more that each press of the
// page's "more" button shows.
constexpr int kSearchResultsShown = 200;

// The search page's script: plain, small, and without any eval. Board
// texts reach the page only through textContent.
constexpr std::string_view kSearchScript = R"JS(
(function () {
  "use strict";
  var pieces = {}, sorted = {}, tables = {}, areas = {}, order = [], place = {}, asked = {};
  window.felmPiece = function (key, block, words) { pieces[key + "-" + block] = words; };
  window.felmEntries = function (area, block, entries) { tables[area + "-" + block] = entries; };
  // The areas in the order of the listing, which the results keep.
  window.felmAreas = function (list) {
    list.forEach(function (area, i) { areas[area[0]] = area[1]; order.push(area[0]); place[area[0]] = i; });
  };
  // An entry's id: its area's place in the listing and its own in the area.
  var AREA = 4294967296;
  var form = document.getElementById("search");
  var field = document.getElementById("q");
  var status = document.getElementById("status");
  var results = document.getElementById("results");
  var more = document.getElementById("more");
  var STEP = SHOWN, shown = 0, serial = 0, current = null;
  var KEY_CHARS = "abcdefghijklmnopqrstuvwxyz0123456789_";

  // The index's lowering: A-Z and the CP437 capitals with a small letter
  // in CP437; a capital outside CP437 whose small letter is a CP437 letter
  // (À, Ê, ...) is taken as that letter.
  function fold(c) {
    if (c >= "A" && c <= "Z") return c.toLowerCase();
    var at = CAPITALS.indexOf(c);
    if (at >= 0) return SMALLS.charAt(at);
    if (c > "\x7f" && LETTERS.indexOf(c) < 0) {
      var small = c.toLowerCase();
      if (small.length === 1 && small > "\x7f" && LETTERS.indexOf(small) >= 0) return small;
    }
    return c;
  }
  function isWordChar(c) {
    return /[a-z0-9]/.test(c) || (c > "\x7f" && LETTERS.indexOf(c) >= 0);
  }
  function words(text) {
    var out = [], word = "";
    for (var i = 0; i <= text.length; i++) {
      var c = i < text.length ? fold(text.charAt(i)) : " ";
      if (isWordChar(c)) {
        word += c;
      } else if (word) {
        word = word.slice(0, MAX_WORD);
        if (out.indexOf(word) < 0) out.push(word);
        word = "";
      }
    }
    return out;
  }
  function pieceKey(word) {
    var key = "";
    for (var i = 0; i < 2 && i < word.length; i++) {
      var c = word.charAt(i);
      key += /[a-z0-9]/.test(c) ? c : "_";
    }
    return key;
  }
  // The blocks of areas that have a file of the piece `key`.
  function blocksOf(key) {
    var mask = PIECES.hasOwnProperty(key) ? PIECES[key] : 0;
    return AREA_BLOCKS.filter(function (block, i) { return (mask & (1 << i)) !== 0; });
  }
  // A word of two or more characters is in one piece; one of a single
  // character begins the words of every piece its key begins.
  function pieceKeys(word) {
    var key = pieceKey(word);
    if (word.length > 1) return [key];
    var keys = [key];
    for (var i = 0; i < KEY_CHARS.length; i++) keys.push(key + KEY_CHARS.charAt(i));
    return keys;
  }
  function load(sources, done) {
    var left = 0;
    function one() { if (--left === 0) done(); }
    sources.forEach(function (src) {
      if (asked[src]) return;
      asked[src] = true;
      left++;
      var s = document.createElement("script");
      s.src = src;
      s.onload = one;
      s.onerror = one;
      document.head.appendChild(s);
    });
    if (left === 0) done();
  }
  // A word's postings: "<area>:<place>,<difference>,...;<area>:..." in
  // base 36, the areas in the order of the listing, each as the difference
  // of its number from the last one's (negative with "-", which parseInt
  // reads).
  function postings(text, out) {
    var number = 0;
    text.split(";").forEach(function (group) {
      var colon = group.indexOf(":");
      number += parseInt(group.slice(0, colon), 36);
      var at = place[number];
      if (at === undefined) return;
      var base = at * AREA, n = 0;
      group.slice(colon + 1).split(",").forEach(function (d, i) {
        n = i === 0 ? parseInt(d, 36) : n + parseInt(d, 36);
        out.push(base + n);
      });
    });
  }
  function intersect(a, b) {
    var out = [], i = 0, j = 0;
    while (i < a.length && j < b.length) {
      if (a[i] === b[j]) { out.push(a[i]); i++; j++; }
      else if (a[i] < b[j]) i++;
      else j++;
    }
    return out;
  }
  // The ids of every entry with a word that `prefix` begins, ascending:
  // in each block's piece, its words in order from the first not before
  // the prefix.
  function prefixed(prefix) {
    var ids = [], lists = 0;
    pieceKeys(prefix).forEach(function (key) {
      blocksOf(key).forEach(function (block) {
        var name = key + "-" + block, piece = pieces[name];
        if (!piece) return;
        var keys = sorted[name] || (sorted[name] = Object.keys(piece).sort());
        var low = 0, high = keys.length;
        while (low < high) {
          var mid = (low + high) >> 1;
          if (keys[mid] < prefix) low = mid + 1; else high = mid;
        }
        for (var i = low; i < keys.length && keys[i].lastIndexOf(prefix, 0) === 0; i++) {
          postings(piece[keys[i]], ids);
          lists++;
        }
      });
    });
    if (lists <= 1) return ids;
    var all = Float64Array.from(ids).sort();
    var out = [];
    for (var i = 0; i < all.length; i++) if (i === 0 || all[i] !== all[i - 1]) out.push(all[i]);
    return out;
  }
  function lookup(list) {
    var found = null;
    for (var i = 0; i < list.length; i++) {
      var these = prefixed(list[i]);
      found = found === null ? these : intersect(found, these);
    }
    return found || [];
  }
  function tell() {
    var found = current.found, query = current.query;
    status.textContent = found.length === 0 ? "No file matches \u201c" + query + "\u201d." :
        found.length + (found.length === 1 ? " file matches" : " files match") +
        " \u201c" + query + "\u201d" + (found.length > shown ? "; the first " + shown + " are shown." : ".");
    more.hidden = found.length <= shown;
  }
  function entryItem(area, entry) {
    var item = document.createElement("li");
    var link = document.createElement("a");
    link.href = "area-" + area + ".html#" + entry[0];
    link.textContent = entry[1];
    item.appendChild(link);
    var name = areas[area];
    item.appendChild(document.createTextNode(" " + entry[2] + " \u00b7 " + entry[3] + " \u00b7 in " +
        (name ? area + " \u00b7 " + name : "area " + area)));
    if (entry[4]) {
      var line = document.createElement("div");
      line.className = "t";
      line.textContent = entry[4];
      item.appendChild(line);
    }
    return item;
  }
  // The entry table that holds the entry of `id`, by its name.
  function tableOf(id) {
    return order[Math.floor(id / AREA)] + "-" + Math.floor(id % AREA / BLOCK);
  }
  // Shows the next STEP results of the current search, once their entry
  // tables are loaded.
  function showMore(first) {
    var mine = serial, from = shown, to = Math.min(shown + STEP, current.found.length);
    var needed = [];
    current.found.slice(from, to).forEach(function (id) {
      var src = "s/e/" + tableOf(id) + ".js";
      if (needed.indexOf(src) < 0) needed.push(src);
    });
    load(needed, function () {
      if (mine !== serial) return;
      if (first) results.textContent = "";
      current.found.slice(from, to).forEach(function (id) {
        var table = tables[tableOf(id)];
        var entry = table && table[id % AREA % BLOCK];
        if (entry) results.appendChild(entryItem(order[Math.floor(id / AREA)], entry));
      });
      shown = to;
      tell();
      if (!first) {
        var next = results.children[from];
        if (next) next.querySelector("a").focus();
      }
    });
  }
  function search(query) {
    var mine = ++serial;
    var list = words(query);
    more.hidden = true;
    var longest = list.reduce(function (n, w) { return Math.max(n, w.length); }, 0);
    if (longest < 2) {
      results.textContent = "";
      status.textContent = !query ? "" : list.length === 0 ?
          "Type a file name or a word of a description." :
          "Type at least two letters or digits of a word.";
      return;
    }
    status.textContent = "Searching\u2026";
    var sources = ["s/areas.js"];
    list.forEach(function (w) {
      pieceKeys(w).forEach(function (key) {
        blocksOf(key).forEach(function (block) { sources.push("s/" + key + "-" + block + ".js"); });
      });
    });
    load(sources, function () {
      if (mine !== serial) return;
      current = { found: lookup(list), query: query };
      shown = 0;
      showMore(true);
    });
  }
  function fromAddress() {
    var hash = location.hash;
    if (hash.indexOf("#q=") !== 0) return;
    var query;
    try { query = decodeURIComponent(hash.slice(3).replace(/\+/g, " ")); } catch (e) { query = ""; }
    field.value = query;
    search(query);
  }
  form.addEventListener("submit", function (event) {
    event.preventDefault();
    var query = field.value;
    if (location.hash === "#q=" + encodeURIComponent(query)) search(query);
    else location.hash = "q=" + encodeURIComponent(query);
  });
  more.addEventListener("click", function () { if (current) showMore(false); });
  window.addEventListener("hashchange", fromAddress);
  fromAddress();
})();
)JS";

}  // namespace

std::string SiteDateTime(const LocalDateTime& at) {
  // Rfc3339Text without its offset, damaged fields held to valid values.
  std::string text = Rfc3339Text(at, 0);
  // The offset asked for is 0, and the six characters cut are the length of one such as "+00:00":
  // 25 characters become 19. An ending of another length, such as "Z", would make the cut reach
  // into the seconds.
  return text.substr(0, text.size() - 6);
}

// Leaves the main element open, so that the page's content can follow directly and SitePageBottom
// closes it. The title goes into the head and the heading into the body, so the two may differ,
// but both are put in as they are.
std::string SitePageTop(std::string_view board, std::string_view title, std::string_view heading,
                        const LocalDateTime* created, std::string_view feed_links) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"generator\" content=\"Tessarine " +
      std::string(kFelmVersionText) + "\">\n<title>";
  page += title;
  page += "</title>\n";
  // The feed links are whole elements with their own line ends and belong here, while the head is
  // still open. An empty text simply adds nothing.
  page += feed_links;
  page += "<style>\n";
  page += kStyle;
  page += "</style>\n</head>\n<body>\n<header>\n<p>";
  page += board;
  // The datetime attribute takes the form for programs, to the second, while the reader sees only
  // the day with its month named. The comma belongs to the date, so for nullptr the board's name
  // stands alone.
  if (created != nullptr) {
    page += ", <time datetime=\"" + SiteDateTime(*created) + "\">" +
            NamedMonthDateText(created->year, created->month, created->day) + "</time>";
  }
  page += "</p>\n";
  page +=
      "<nav aria-label=\"Site\"><a href=\"index.html\">Areas</a><a href=\"new.html\">New "
      "files</a><a href=\"search.html\">Search</a></nav>\n<h1>";
  page += heading;
  page += "</h1>\n</header>\n<main>\n";
  return page;
}

// Both texts land between double quotes unescaped: a quote in either would end its attribute
// early. The line end lets several of these elements be joined into the feed_links of SitePageTop.
std::string FeedLinkElement(std::string_view href, std::string_view title) {
  std::string link = "<link rel=\"alternate\" type=\"application/atom+xml\" href=\"";
  link.append(href).append("\" title=\"").append(title).append("\">\n");
  return link;
}

std::string_view SitePageBottom() { return "</main>\n</body>\n</html>\n"; }

// The columns are File, Area, Size, Date, Downloads and Description, with Area and Downloads only
// when asked for. The rows that follow need their cells in this order and by the same two choices,
// four to six in a row, or they stand under the wrong heads. The table's body is left open for
// EntryTableClosing.
std::string EntryTableOpening(bool counters, bool area_column) {
  std::string text = "<table>\n<thead><tr><th scope=\"col\">File</th>";
  if (area_column) text += "<th scope=\"col\">Area</th>";
  text += "<th scope=\"col\" class=\"s\">Size</th><th scope=\"col\">Date</th>";
  if (counters) text += "<th scope=\"col\" class=\"c\">Downloads</th>";
  text += "<th scope=\"col\">Description</th></tr></thead>\n<tbody>\n";
  return text;
}

std::string_view EntryTableClosing() { return "</tbody>\n</table>\n"; }

// `blocks` must be ascending and without duplicates, since a block is found in it by binary search
// and its place there becomes a bit number. Both lists end up as script variables, from which the
// page works out the names of the index files to load.
std::string SearchPageBody(const std::vector<uint32_t>& blocks, const SearchPieceBlocks& pieces) {
  // The script looks up search, q, status, results and more by id as soon as it runs, so these
  // elements come before it and their ids must match those in it. The "more" button starts hidden
  // and appears when more files match than are shown. Its label and the script's SHOWN come from
  // the same constant, so the button adds at most as many results as it says.
  std::string body =
      "<form id=\"search\" role=\"search\">\n<label for=\"q\">File name or words</label>\n"
      "<input id=\"q\" type=\"search\" name=\"q\" autocomplete=\"off\">\n"
      "<button type=\"submit\">Search</button>\n</form>\n"
      "<noscript><p>The search needs JavaScript; the <a href=\"index.html\">area pages</a> "
      "list every file.</p></noscript>\n"
      "<p id=\"status\" aria-live=\"polite\"></p>\n<ol id=\"results\"></ol>\n"
      "<p><button type=\"button\" id=\"more\" hidden>Show " +
      std::to_string(kSearchResultsShown) + " more</button></p>\n<script>\n";
  // Blocks 0, 2 and 5 give "0,2,5". With no blocks AREA_BLOCKS is an empty array, and a search
  // then asks for no index piece.
  std::string block_list;
  for (uint32_t block : blocks) {
    if (!block_list.empty()) block_list += ",";
    block_list += std::to_string(block);
  }
  // Each key's blocks as a mask of their places in AREA_BLOCKS (at most
  // 16), so that the page asks only for files that are there.
  std::string piece_list;
  for (const auto& [key, held] : pieces) {
    // With blocks 0, 2 and 5, a key held in 2 and 5 has the places 1 and 2 and gets the mask 2 + 4
    // = 6, which the script's blocksOf turns back into blocks 2 and 5.
    uint32_t mask = 0;
    for (uint32_t block : held) {
      // lower_bound stops at the first block not below the one sought, so it must be checked for
      // equality: for 3 among 0, 2 and 5 it stops at 5. Without the check the page would ask for
      // the key's file of block 5; with it, an unknown block sets no bit.
      auto at = std::lower_bound(blocks.begin(), blocks.end(), block);
      if (at != blocks.end() && *at == block) mask |= 1u << (at - blocks.begin());
    }
    // One item reads "ab":6. The script takes a key that is not listed as mask 0 and loads nothing
    // for it.
    if (!piece_list.empty()) piece_list += ",";
    piece_list += "\"" + key + "\":" + std::to_string(mask);
  }
  // The script reads SHOWN as it starts, so the variables stand before it. CAPITALS and SMALLS
  // pair by position: fold finds a capital in the one and takes the letter at the same place in
  // the other. The three letter strings go between quotes as they are and must hold no quote or
  // backslash. MAX_WORD cuts the query's words, since one longer than the indexed words could
  // begin none of them. BLOCK is the number of entries to a table: were it 100, place 250 of area
  // 3 would be slot 50 of s/e/3-2.js.
  body += "var LETTERS = \"" + SearchWordLettersUtf8() + "\", CAPITALS = \"" +
          SearchFoldCapitalsUtf8() + "\", SMALLS = \"" + SearchFoldSmallsUtf8() +
          "\", MAX_WORD = " + std::to_string(kMaxSearchWord) +
          ", BLOCK = " + std::to_string(kSearchEntryBlock) + ", AREA_BLOCKS = [" + block_list +
          "], PIECES = {" + piece_list + "}" +
          ", SHOWN = " + std::to_string(kSearchResultsShown) + ";\n";
  // An entry's id is its area's place in the listing times 2^32 plus its own place in the area, so
  // ascending ids follow the listing and intersect can walk two lists side by side. Postings hold
  // differences in base 36: "1:5,3;2:0" means places 5 and 8 of area 1 and place 0 of area 3. A
  // query word matches the indexed words it begins, and an entry must match every query word.
  // Submitting changes the address, whose hashchange event starts the search; serial drops the
  // answer of a search that a newer one has overtaken.
  body += kSearchScript;
  body += "</script>\n";
  return body;
}

}  // namespace felm
