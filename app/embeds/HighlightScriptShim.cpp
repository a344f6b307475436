// The JavaScript shim for highlight.js, with character ranges from ICU.
#include "app/embeds/HighlightScriptShim.h"

#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include <array>
#include <cstdio>

namespace folivo {

namespace {

// The shim proper; CLASSES is replaced by the range table.
constexpr char16_t shimBody[] =
    uR"js((function (global, classes) {
  "use strict";
  function rewrite(source, unicode) {
    if (typeof source !== "string" || source.indexOf("\\p{") < 0) return source;
    var table = unicode ? classes.unicode : classes.bmp;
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
  function RegExp(pattern, flags) {
    if (pattern instanceof NativeRegExp) {
      if (flags === undefined) flags = pattern.flags;
      pattern = pattern.source;
    }
    var unicode = typeof flags === "string" && flags.indexOf("u") >= 0;
    return new NativeRegExp(rewrite(pattern, unicode), flags);
  }
  RegExp.prototype = NativeRegExp.prototype;
  global.RegExp = RegExp;

  var nativeSort = Array.prototype.sort;
  Object.defineProperty(Array.prototype, "sort", {
    value: function sort(compare) {
      var copy = Array.prototype.slice.call(this);
      nativeSort.call(copy, compare);
      for (var i = 0; i < copy.length; i++) this[i] = copy[i];
      return this;
    },
    writable: true,
    configurable: true
  });
})(this, CLASSES);
)js";

QString escapeCodePoint(UChar32 c, bool unicode) {
    char buffer[16];
    if (c > 0xFFFF && unicode) {
        std::snprintf(buffer, sizeof buffer, "\\\\u{%X}", static_cast<unsigned>(c));
    } else {
        std::snprintf(buffer, sizeof buffer, "\\\\u%04X", static_cast<unsigned>(c));
    }
    return QString::fromLatin1(buffer);
}

// A class body ("a-zA-Z...") as JavaScript string-literal text. Without the
// unicode flag a pattern matches UTF-16 units, so only the BMP part is kept.
QString rangesOf(const icu::UnicodeSet& set, bool unicode) {
    QString ranges;
    for (int32_t i = 0; i < set.getRangeCount(); ++i) {
        const UChar32 start = set.getRangeStart(i);
        UChar32 end = set.getRangeEnd(i);
        if (!unicode) {
            if (start > 0xFFFF) break;
            end = std::min<UChar32>(end, 0xFFFF);
        }
        ranges += escapeCodePoint(start, unicode);
        if (end > start) ranges += u'-' + escapeCodePoint(end, unicode);
    }
    return ranges;
}

QString classTable() {
    constexpr std::array<std::pair<const char*, const char16_t*>, 5> properties = {{
        {"L", u"[:L:]"},
        {"XID_Start", u"[:XID_Start:]"},
        {"XID_Continue", u"[:XID_Continue:]"},
        {"P", u"[:P:]"},
        {"S", u"[:S:]"},
    }};
    QString unicode, bmp;
    for (const auto& [name, pattern] : properties) {
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeSet set(icu::UnicodeString(pattern), status);
        if (U_FAILURE(status)) continue;
        set.remove(0xD800, 0xDFFF);
        const QString key = QString::fromLatin1(name);
        unicode += key + QStringLiteral(": \"") + rangesOf(set, true) + QStringLiteral("\", ");
        bmp += key + QStringLiteral(": \"") + rangesOf(set, false) + QStringLiteral("\", ");
    }
    return QStringLiteral("{unicode: {") + unicode + QStringLiteral("}, bmp: {") + bmp + QStringLiteral("}}");
}

}  // namespace

const QString& highlightScriptShim() {
    static const QString shim = QString::fromUtf16(shimBody).replace(QStringLiteral("CLASSES"), classTable());
    return shim;
}

QString prepareHighlightScript(QString script) {
    return script.remove(QStringLiteral("__proto__:null,"));
}

}  // namespace folivo
