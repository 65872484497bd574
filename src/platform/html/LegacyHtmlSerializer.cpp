/*
 * Writes a gumbo subtree back out as markup or as plain text, walking it with an explicit stack of
 * Visit records instead of recursion. innerHtml writes each node's own markup on the way down and
 * an end tag once its children are done; innerText collects text and adds line breaks for br and
 * after block elements. Text under raw-text elements stays unescaped, other text and attribute
 * values are escaped, and an attribute value that isPlainToken accepts goes unquoted.
 */
#include "platform/html/LegacyHtmlSerializer.h"

#include "platform/html/HtmlTagClasses.h"
#include "platform/html/ParsedHtml.h"

#include <gumbo.h>

#include <vector>

namespace {

// Text written as it stands, without escaping: plaintext's too, since nothing ends it.
bool keepsRawText(GumboTag tag)
{
    return HtmlTagClasses::holdsRawText(tag) || tag == GUMBO_TAG_PLAINTEXT;
}

// Elements whose content innerText skips entirely, text and descendants alike.
bool hasNoText(GumboTag tag)
{
    return tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_TEMPLATE || tag == GUMBO_TAG_HEAD ||
           tag == GUMBO_TAG_NOSCRIPT;
}

// Elements after whose content innerText starts a new line.
bool endsLine(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_P:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_CENTER:
        return true;
    default:
        return false;
    }
}

// Only &, <, > and the no-break space are escaped; quotes in text are written as they stand.
QString escapeText(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        case 0xA0:
            escaped += QLatin1String("&nbsp;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Only for values written inside double quotes, so & and " are the only characters that must
// change.
QString escapeAttribute(const QString& value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return escaped;
}

// Document nodes keep their children in another member of gumbo's union than elements and template
// nodes do.
const GumboVector& childrenOf(const GumboNode* node)
{
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

bool hasChildren(const GumboNode* node)
{
    return node->type == GUMBO_NODE_DOCUMENT || node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

void appendStartTag(const GumboNode* node, QString& out)
{
    out += QLatin1Char('<') + ParsedHtml::tagNameOf(node);
    const GumboVector& attributes = node->v.element.attributes;
    for (unsigned int i = 0; i < attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
        const QString value = QString::fromUtf8(attribute->value);
        out += QLatin1Char(' ') + QString::fromUtf8(attribute->name);
        // An empty value writes the bare name: disabled="" comes out as disabled.
        if (value.isEmpty()) {
            continue;
        }
        // class="x" is written class=x, with & still escaped; class="a b" keeps its quotes because
        // of the space.
        if (LegacyHtmlSerializer::isPlainToken(value)) {
            out += QLatin1Char('=') + QString(value).replace(QLatin1Char('&'), QLatin1String("&amp;"));
        } else {
            out += QLatin1String("=\"") + escapeAttribute(value) + QLatin1Char('"');
        }
    }
    out += QLatin1Char('>');
}

// Everything but the children of an element: its text, comment, or start tag.
void appendOwnMarkup(const GumboNode* node, QString& out)
{
    switch (node->type) {
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE: {
        const GumboNode* parent = node->parent;
        // Text stays raw only when its direct parent keeps raw text, e.g. a script's body;
        // everywhere else it is escaped.
        const bool raw = parent != nullptr && parent->type == GUMBO_NODE_ELEMENT && keepsRawText(parent->v.element.tag);
        const QString text = QString::fromUtf8(node->v.text.text);
        out += raw ? text : escapeText(text);
        break;
    }
    case GUMBO_NODE_CDATA:
        out += QLatin1String("<![CDATA[") + QString::fromUtf8(node->v.text.text) + QLatin1String("]]>");
        break;
    case GUMBO_NODE_COMMENT:
        out += QLatin1String("<!--") + QString::fromUtf8(node->v.text.text) + QLatin1String("-->");
        break;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
        appendStartTag(node, out);
        break;
    case GUMBO_NODE_DOCUMENT:
        break;
    }
}

// A node whose children have been written, and the next child to write. An explicit stack instead of recursion:
// a page may nest as deep as the parser allows, deeper than a thread's stack would take.
struct Visit {
    const GumboNode* node;
    unsigned int next;
};

void appendChildren(const GumboNode* element, QString& out)
{
    // The starting element is only a container: its own start and end tags are not written, only
    // its children's.
    std::vector<Visit> stack{{element, 0}};
    while (!stack.empty()) {
        Visit& visit = stack.back();
        const GumboVector& children = childrenOf(visit.node);
        if (visit.next < children.length) {
            const auto* child = static_cast<const GumboNode*>(children.data[visit.next++]);
            appendOwnMarkup(child, out);
            const bool element = child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE;
            // Void elements get their start tag but are never pushed, so they never get an end
            // tag.
            if (element && !HtmlTagClasses::isVoid(child->v.element.tag)) {
                stack.push_back(Visit{child, 0});
            }
            continue;
        }
        const GumboNode* done = visit.node;
        stack.pop_back();
        // The last pop is the starting element, which the now empty stack leaves without an end
        // tag.
        if (!stack.empty() && hasChildren(done) && done->type != GUMBO_NODE_DOCUMENT) {
            out += QLatin1String("</") + ParsedHtml::tagNameOf(done) + QLatin1Char('>');
        }
    }
}

void appendText(const GumboNode* element, QString& out)
{
    // The same walk as appendChildren over the starting element's children; comments, and
    // everything under a hasNoText tag, add nothing.
    std::vector<Visit> stack{{element, 0}};
    while (!stack.empty()) {
        Visit& visit = stack.back();
        const GumboVector& children = visit.node->v.element.children;
        if (visit.next < children.length) {
            const auto* node = static_cast<const GumboNode*>(children.data[visit.next++]);
            if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
                node->type == GUMBO_NODE_CDATA) {
                out += QString::fromUtf8(node->v.text.text);
            } else if (node->type == GUMBO_NODE_ELEMENT && !hasNoText(node->v.element.tag)) {
                if (node->v.element.tag == GUMBO_TAG_BR) {
                    out += QLatin1Char('\n');
                } else {
                    stack.push_back(Visit{node, 0});
                }
            }
            continue;
        }
        const GumboTag tag = visit.node->v.element.tag;
        stack.pop_back();
        // A block ends the line only if text came before it and no newline already ends it; e.g.
        // <p>a</p><p>b</p> gives "a\nb\n", and the starting element itself adds none.
        if (!stack.empty() && endsLine(tag) && !out.isEmpty() && !out.endsWith(QLatin1Char('\n'))) {
            out += QLatin1Char('\n');
        }
    }
}

} // namespace

bool LegacyHtmlSerializer::isPlainToken(const QString& value)
{
    // Empty is not a token; appendStartTag skips empty values before it gets here.
    if (value.isEmpty()) {
        return false;
    }
    for (const QChar c : value) {
        if (c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('=') ||
            c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('`')) {
            return false;
        }
    }
    return true;
}

QString LegacyHtmlSerializer::innerHtml(const GumboNode* element)
{
    QString out;
    if (element != nullptr) {
        appendChildren(element, out);
    }
    return out;
}

QString LegacyHtmlSerializer::innerText(const GumboNode* element)
{
    QString out;
    if (element != nullptr) {
        appendText(element, out);
    }
    return out;
}
