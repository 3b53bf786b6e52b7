#include "web/site_html.h"

#include "felm_version.h"
#include "support/dates.h"
#include "web/search_index.h"
#include "web/search_words.h"
#include "web/web_ids.h"

namespace felm {
namespace {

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
  var pieces = {}, sorted = {}, blocks = {}, areas = null, asked = {};
  window.felmPiece = function (key, words) { pieces[key] = words; };
  window.felmEntries = function (block, entries) { blocks[block] = entries; };
  window.felmAreas = function (names) { areas = names; };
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
  function ordinals(text) {
    var out = [], n = 0;
    text.split(",").forEach(function (d, i) {
      n = i === 0 ? parseInt(d, 36) : n + parseInt(d, 36);
      out.push(n);
    });
    return out;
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
  // The ordinals of every entry with a word that `prefix` begins: the
  // piece's words in order, from the first not before the prefix.
  function prefixed(prefix) {
    var lists = [];
    pieceKeys(prefix).forEach(function (key) {
      var piece = pieces[key];
      if (!piece) return;
      var keys = sorted[key] || (sorted[key] = Object.keys(piece).sort());
      var low = 0, high = keys.length;
      while (low < high) {
        var mid = (low + high) >> 1;
        if (keys[mid] < prefix) low = mid + 1; else high = mid;
      }
      for (var i = low; i < keys.length && keys[i].lastIndexOf(prefix, 0) === 0; i++)
        lists.push(ordinals(piece[keys[i]]));
    });
    if (lists.length === 1) return lists[0];
    var all = new Uint32Array(lists.reduce(function (n, l) { return n + l.length; }, 0));
    var at = 0;
    lists.forEach(function (l) { all.set(l, at); at += l.length; });
    all.sort();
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
  function entryItem(entry) {
    var item = document.createElement("li");
    var link = document.createElement("a");
    link.href = "area-" + entry[0] + ".html#" + entry[1];
    link.textContent = entry[2];
    item.appendChild(link);
    var name = areas && areas[entry[0]];
    item.appendChild(document.createTextNode(" " + entry[3] + " \u00b7 " + entry[4] + " \u00b7 in " +
        (name ? entry[0] + " \u00b7 " + name : "area " + entry[0])));
    if (entry[5]) {
      var line = document.createElement("div");
      line.className = "t";
      line.textContent = entry[5];
      item.appendChild(line);
    }
    return item;
  }
  // Shows the next STEP results of the current search, once their entry
  // tables are loaded.
  function showMore(first) {
    var mine = serial, from = shown, to = Math.min(shown + STEP, current.found.length);
    var needed = [];
    current.found.slice(from, to).forEach(function (n) {
      var src = "s/e/" + Math.floor(n / BLOCK) + ".js";
      if (needed.indexOf(src) < 0) needed.push(src);
    });
    load(needed, function () {
      if (mine !== serial) return;
      if (first) results.textContent = "";
      current.found.slice(from, to).forEach(function (n) {
        var block = blocks[Math.floor(n / BLOCK)];
        var entry = block && block[n % BLOCK];
        if (entry) results.appendChild(entryItem(entry));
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
      pieceKeys(w).forEach(function (key) { sources.push("s/" + key + ".js"); });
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
  // Rfc3339Text holds damaged fields to valid values; files.json writes
  // one date per entry, so the common case is formatted here directly.
  bool valid = at.year >= 1 && at.year <= 9999 && at.month >= 1 && at.month <= 12 && at.day >= 1 &&
               at.day <= 28 && at.hour >= 0 && at.hour <= 23 && at.minute >= 0 && at.minute <= 59 &&
               at.second >= 0 && at.second <= 59;
  if (!valid) {
    std::string text = Rfc3339Text(at, 0);
    return text.substr(0, text.size() - 6);
  }
  char text[19];
  auto put = [&](int at_index, int value, int digits) {
    for (int i = digits - 1; i >= 0; --i, value /= 10)
      text[at_index + i] = static_cast<char>('0' + value % 10);
  };
  put(0, at.year, 4);
  text[4] = '-';
  put(5, at.month, 2);
  text[7] = '-';
  put(8, at.day, 2);
  text[10] = 'T';
  put(11, at.hour, 2);
  text[13] = ':';
  put(14, at.minute, 2);
  text[16] = ':';
  put(17, at.second, 2);
  return std::string(text, sizeof text);
}

std::string SitePageTop(std::string_view board, std::string_view title, std::string_view heading,
                        const LocalDateTime* created, std::string_view feed_links) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"generator\" content=\"Tessarine " +
      std::string(kFelmVersionText) + "\">\n<title>";
  page += title;
  page += "</title>\n";
  page += feed_links;
  page += "<style>\n";
  page += kStyle;
  page += "</style>\n</head>\n<body>\n<header>\n<p>";
  page += board;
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

std::string FeedLinkElement(std::string_view href, std::string_view title) {
  std::string link = "<link rel=\"alternate\" type=\"application/atom+xml\" href=\"";
  link.append(href).append("\" title=\"").append(title).append("\">\n");
  return link;
}

std::string_view SitePageBottom() { return "</main>\n</body>\n</html>\n"; }

std::string EntryTableOpening(bool counters, bool area_column) {
  std::string text = "<table>\n<thead><tr><th scope=\"col\">File</th>";
  if (area_column) text += "<th scope=\"col\">Area</th>";
  text += "<th scope=\"col\" class=\"s\">Size</th><th scope=\"col\">Date</th>";
  if (counters) text += "<th scope=\"col\" class=\"c\">Downloads</th>";
  text += "<th scope=\"col\">Description</th></tr></thead>\n<tbody>\n";
  return text;
}

std::string_view EntryTableClosing() { return "</tbody>\n</table>\n"; }

std::string SearchPageBody() {
  std::string body =
      "<form id=\"search\" role=\"search\">\n<label for=\"q\">File name or words</label>\n"
      "<input id=\"q\" type=\"search\" name=\"q\" autocomplete=\"off\">\n"
      "<button type=\"submit\">Search</button>\n</form>\n"
      "<noscript><p>The search needs JavaScript; the <a href=\"index.html\">area pages</a> "
      "list every file.</p></noscript>\n"
      "<p id=\"status\" aria-live=\"polite\"></p>\n<ol id=\"results\"></ol>\n"
      "<p><button type=\"button\" id=\"more\" hidden>Show " +
      std::to_string(kSearchResultsShown) + " more</button></p>\n<script>\n";
  body += "var LETTERS = \"" + SearchWordLettersUtf8() + "\", CAPITALS = \"" +
          SearchFoldCapitalsUtf8() + "\", SMALLS = \"" + SearchFoldSmallsUtf8() +
          "\", MAX_WORD = " + std::to_string(kMaxSearchWord) +
          ", BLOCK = " + std::to_string(kSearchEntryBlock) +
          ", SHOWN = " + std::to_string(kSearchResultsShown) + ";\n";
  body += kSearchScript;
  body += "</script>\n";
  return body;
}

}  // namespace felm
