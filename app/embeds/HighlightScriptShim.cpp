// The JavaScript shim for highlight.js, with character ranges from ICU.
#include "app/embeds/HighlightScriptShim.h"

#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace folivo {

namespace {

// The shim proper; CLASSES is replaced by the range table.
constexpr char16_t shimBody[] =
    uR"js((function (global, classes) {
  "use strict";
  function rewrite(source) {
    if (typeof source !== "string" || source.indexOf("\\p{") < 0) return source;
    var table = classes;
    var out = "", inClass = false;
    for (var i = 0; i < source.length; i++) {
      var c = source.charAt(i);
      if (c === "\\") {
        if (source.charAt(i + 1) === "p" && source.charAt(i + 2) === "{") {
          var close = source.indexOf("}", i + 3);
          var name = close < 0 ? "" : source.substring(i + 3, close);
          if (Object.prototype.hasOwnProperty.call(table, name)) {
            out += inClass ? table[name] : "[" + table[name] + "]";
            i = close;
            continue;
          }
        }
        out += source.substr(i, 2);
        i++;
        continue;
      }
      if (c === "[" && !inClass) inClass = true;
      else if (c === "]" && inClass) inClass = false;
      out += c;
    }
    return out;
  }
  var NativeRegExp = global.RegExp;
  // The engine writes every "/" of a pattern's source as "\/", even one
  // that was escaped already, so a pattern rebuilt from sources gains
  // backslashes: take one back before each "/".
  var sourceGetter = Object.getOwnPropertyDescriptor(NativeRegExp.prototype, "source").get;
  if (new NativeRegExp("\\/").source !== "\\/") {
    Object.defineProperty(NativeRegExp.prototype, "source", {
      get: function () { return sourceGetter.call(this).replace(/\\\//g, "/"); },
      configurable: true
    });
    Object.defineProperty(NativeRegExp.prototype, "toString", {
      value: function toString() { return "/" + this.source + "/" + this.flags; },
      writable: true,
      configurable: true
    });
  }
  function RegExp(pattern, flags) {
    if (pattern instanceof NativeRegExp) {
      if (flags === undefined) flags = pattern.flags;
      pattern = pattern.source;
    }
    if (typeof flags === "string") flags = flags.replace("u", "");
    return new NativeRegExp(rewrite(pattern), flags);
  }
  RegExp.prototype = NativeRegExp.prototype;
  global.RegExp = RegExp;

  // A stable merge sort, as other engines sort: detection breaks ties
  // between equally relevant languages by the order they were tried.
  function mergeSort(items, compare) {
    if (items.length < 2) return items;
    var middle = items.length >> 1;
    var left = mergeSort(items.slice(0, middle), compare);
    var right = mergeSort(items.slice(middle), compare);
    var merged = [], i = 0, j = 0;
    while (i < left.length && j < right.length) {
      merged.push(compare(right[j], left[i]) < 0 ? right[j++] : left[i++]);
    }
    while (i < left.length) merged.push(left[i++]);
    while (j < right.length) merged.push(right[j++]);
    return merged;
  }
  function textOrder(a, b) {
    var x = String(a), y = String(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  Object.defineProperty(Array.prototype, "sort", {
    value: function sort(compare) {
      var order = typeof compare === "function"
          ? function (a, b) { var r = +compare(a, b); return r !== r ? 0 : r; }
          : textOrder;
      var length = this.length >>> 0, values = [], undefinedCount = 0;
      for (var i = 0; i < length; i++) {
        if (!(i in this)) continue;
        if (this[i] === undefined) undefinedCount++;
        else values.push(this[i]);
      }
      var sorted = mergeSort(values, order), at = 0;
      for (var k = 0; k < sorted.length; k++) this[at++] = sorted[k];
      for (var u = 0; u < undefinedCount; u++) this[at++] = undefined;
      while (at < length) delete this[at++];
      return this;
    },
    writable: true,
    configurable: true
  });
})(this, CLASSES);
)js";

// A class body ("\\u0041-\\u005A...") as JavaScript string-literal text,
// BMP only: without the unicode flag a pattern matches UTF-16 units.
QString rangesOf(const icu::UnicodeSet& set) {
    QString ranges;
    // The longest text is a range: two escapes of seven characters, a hyphen and the closing NUL,
    // 16 in all.
    char buffer[24];
    for (int32_t i = 0; i < set.getRangeCount(); ++i) {
        const UChar32 start = set.getRangeStart(i);
        // The set lists its ranges in ascending order, so the first one that starts past the BMP
        // ends the work.
        if (start > 0xFFFF) break;
        // A range that crosses the limit is cut: one from U+FFF0 to U+10010 would be written up to
        // U+FFFF.
        const UChar32 end = std::min<UChar32>(set.getRangeEnd(i), 0xFFFF);
        if (end > start) {
            std::snprintf(buffer, sizeof buffer, "\\\\u%04X-\\\\u%04X", static_cast<unsigned>(start),
                          static_cast<unsigned>(end));
        } else {
            std::snprintf(buffer, sizeof buffer, "\\\\u%04X", static_cast<unsigned>(start));
        }
        ranges += QLatin1String(buffer);
    }
    return ranges;
}

// Writes a JavaScript object literal from property name to class body. The names are what stands
// between "\p{" and "}" in a pattern, and the shim's rewrite looks them up exactly; a property
// that is not listed stays in the pattern as it was. The bodies carry no brackets, since rewrite
// adds them outside a class and inserts the bare ranges inside one.
QString classTable() {
    constexpr std::array<std::pair<const char*, const char16_t*>, 5> properties = {{
        {"L", u"[:L:]"},
        {"XID_Start", u"[:XID_Start:]"},
        {"XID_Continue", u"[:XID_Continue:]"},
        {"P", u"[:P:]"},
        {"S", u"[:S:]"},
    }};
    QString table = QStringLiteral("{");
    for (const auto& [name, pattern] : properties) {
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeSet set(icu::UnicodeString(pattern), status);
        // A property that ICU cannot resolve is left out, and the others still work.
        if (U_FAILURE(status)) continue;
        // Patterns match single UTF-16 units, so a surrogate in a class would let half of a pair
        // count as a character.
        set.remove(0xD800, 0xDFFF);
        // The last entry ends in a comma too, which JavaScript allows in an object literal. The
        // names are valid identifiers and need no quotes.
        table += QString::fromLatin1(name) + QStringLiteral(": \"") + rangesOf(set) + QStringLiteral("\", ");
    }
    return table + u'}';
}

}  // namespace

const QString& highlightScriptShim() {
    // The replacement is case-sensitive and takes every occurrence, so the capitalised word may
    // stand in the shim text only where the table belongs; the parameter "classes" is untouched.
    // The finished script replaces the global RegExp and the array sort, so it has to run before
    // the code that is to use them.
    static const QString shim = QString::fromUtf16(shimBody).replace(QStringLiteral("CLASSES"), classTable());
    return shim;
}

QString prepareHighlightScript(QString script) {
    // Removes each exact occurrence, so "{__proto__:null,a:1}" becomes "{a:1}", an object that
    // inherits from Object.prototype again. A spelling with spaces, or one without the comma, is
    // left alone. The script is taken by value, so the caller's string does not change.
    return script.remove(QStringLiteral("__proto__:null,"));
}

}  // namespace folivo
