#pragma once

#include <QString>

struct GumboInternalNode;
using GumboNode = GumboInternalNode;

// Markup and text of a parsed element, written the way the older engine that the account-page markers were
// taken from wrote them: attribute values that are a plain token go unquoted, so `class="x"` and `class=x` both
// read `class=x`.
class LegacyHtmlSerializer {
public:
    // The markup of the element's children.
    static QString innerHtml(const GumboNode* element);
    // The text of the element without markup; line breaks where breaks and blocks end.
    static QString innerText(const GumboNode* element);

    // A value that can be written without quotes and reads back the same.
    static bool isPlainToken(const QString& value);
};
