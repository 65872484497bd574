#include "platform/html/LegacyHtmlSerializer.h"

#include "platform/html/ParsedHtml.h"

#include <gumbo.h>

namespace {

bool isVoid(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_AREA:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_BASEFONT:
    case GUMBO_TAG_BGSOUND:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_COL:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_FRAME:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_KEYGEN:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_META:
    case GUMBO_TAG_PARAM:
    case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_TRACK:
    case GUMBO_TAG_WBR:
        return true;
    default:
        return false;
    }
}

bool keepsRawText(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_PLAINTEXT:
        return true;
    default:
        return false;
    }
}

bool hasNoText(GumboTag tag)
{
    return tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_TEMPLATE || tag == GUMBO_TAG_HEAD ||
           tag == GUMBO_TAG_NOSCRIPT;
}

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

QString escapeAttribute(const QString& value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return escaped;
}

void appendChildren(const GumboNode* element, QString& out);

void appendNode(const GumboNode* node, QString& out)
{
    switch (node->type) {
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE: {
        const GumboNode* parent = node->parent;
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
    case GUMBO_NODE_TEMPLATE: {
        const QString tag = ParsedHtml::tagNameOf(node);
        out += QLatin1Char('<') + tag;
        const GumboVector& attributes = node->v.element.attributes;
        for (unsigned int i = 0; i < attributes.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
            const QString value = QString::fromUtf8(attribute->value);
            out += QLatin1Char(' ') + QString::fromUtf8(attribute->name);
            if (value.isEmpty()) {
                continue;
            }
            if (LegacyHtmlSerializer::isPlainToken(value)) {
                out += QLatin1Char('=') + QString(value).replace(QLatin1Char('&'), QLatin1String("&amp;"));
            } else {
                out += QLatin1String("=\"") + escapeAttribute(value) + QLatin1Char('"');
            }
        }
        out += QLatin1Char('>');
        if (isVoid(node->v.element.tag)) {
            break;
        }
        appendChildren(node, out);
        out += QLatin1String("</") + tag + QLatin1Char('>');
        break;
    }
    case GUMBO_NODE_DOCUMENT:
        appendChildren(node, out);
        break;
    }
}

void appendChildren(const GumboNode* element, QString& out)
{
    const GumboVector& children =
        element->type == GUMBO_NODE_DOCUMENT ? element->v.document.children : element->v.element.children;
    for (unsigned int i = 0; i < children.length; ++i) {
        appendNode(static_cast<const GumboNode*>(children.data[i]), out);
    }
}

void appendText(const GumboNode* node, QString& out)
{
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
        out += QString::fromUtf8(node->v.text.text);
        return;
    }
    if (node->type != GUMBO_NODE_ELEMENT) {
        return;
    }
    const GumboTag tag = node->v.element.tag;
    if (hasNoText(tag)) {
        return;
    }
    if (tag == GUMBO_TAG_BR) {
        out += QLatin1Char('\n');
        return;
    }
    const GumboVector& children = node->v.element.children;
    for (unsigned int i = 0; i < children.length; ++i) {
        appendText(static_cast<const GumboNode*>(children.data[i]), out);
    }
    if (endsLine(tag) && !out.isEmpty() && !out.endsWith(QLatin1Char('\n'))) {
        out += QLatin1Char('\n');
    }
}

} // namespace

bool LegacyHtmlSerializer::isPlainToken(const QString& value)
{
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
    if (element == nullptr) {
        return out;
    }
    const GumboVector& children = element->v.element.children;
    for (unsigned int i = 0; i < children.length; ++i) {
        appendText(static_cast<const GumboNode*>(children.data[i]), out);
    }
    return out;
}
