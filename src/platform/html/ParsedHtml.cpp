#include "platform/html/ParsedHtml.h"

#include "platform/html/HtmlNestingScan.h"

#include <gumbo.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

qsizetype findCaseless(const QByteArray& haystack, const QByteArray& needle, qsizetype from)
{
    const auto at = std::search(haystack.begin() + from, haystack.end(), needle.begin(), needle.end(),
                                [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return at == haystack.end() ? -1 : at - haystack.begin();
}

bool isElement(const GumboNode* node)
{
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

bool isFormControl(const QString& tag)
{
    return tag == QLatin1String("input") || tag == QLatin1String("button") || tag == QLatin1String("select") ||
           tag == QLatin1String("textarea");
}

} // namespace

int ParsedHtml::nestingDepth(const QByteArray& utf8)
{
    return HtmlNestingScan::scan(utf8, {INT_MAX, LLONG_MAX}).depth;
}

std::unique_ptr<ParsedHtml> ParsedHtml::parse(const QString& text)
{
    std::unique_ptr<ParsedHtml> page(new ParsedHtml);
    page->m_source = text.toUtf8();
    if (HtmlNestingScan::scan(page->m_source, {kMaxNestingDepth, kMaxStackWalk}).exceeded) {
        return nullptr;
    }
    GumboOptions options = kGumboDefaultOptions;
    // Every recorded error copies the open-element stack; nothing here reads them.
    options.max_errors = 0;
    page->m_output =
        gumbo_parse_with_options(&options, page->m_source.constData(), static_cast<size_t>(page->m_source.size()));
    if (page->m_output == nullptr) {
        return nullptr;
    }
    page->collectElements();
    page->assignFormOwners();
    return page;
}

ParsedHtml::~ParsedHtml()
{
    if (m_output != nullptr) {
        gumbo_destroy_output(&kGumboDefaultOptions, m_output);
    }
}

void ParsedHtml::collectElements()
{
    // Iterative: the depth check is a close estimate, not a proof.
    QList<const GumboNode*> stack{m_output->root};
    while (!stack.isEmpty()) {
        const GumboNode* node = stack.takeLast();
        if (!isElement(node)) {
            continue;
        }
        m_indexes.insert(node, static_cast<int>(m_elements.size()));
        m_elements.append(Element{node, tagNameOf(node), -1});
        const GumboVector& children = node->v.element.children;
        for (unsigned int i = children.length; i > 0; --i) {
            stack.append(static_cast<const GumboNode*>(children.data[i - 1]));
        }
    }
}

void ParsedHtml::assignFormOwners()
{
    struct FormRange {
        int index;
        qsizetype start;
        qsizetype end;
    };
    // Every end tag of a form, found in one pass: searching the rest of the page from each form would take time
    // in the square of the page's size on a page of unclosed forms.
    std::vector<qsizetype> formEnds;
    for (qsizetype at = findCaseless(m_source, "</form", 0); at >= 0; at = findCaseless(m_source, "</form", at + 1)) {
        formEnds.push_back(at);
    }
    QList<FormRange> ranges;
    for (int i = 0; i < elementCount(); ++i) {
        const GumboElement& form = m_elements[i].node->v.element;
        if (m_elements[i].tagName != QLatin1String("form") || form.original_tag.length == 0) {
            continue;
        }
        const qsizetype start = static_cast<qsizetype>(form.start_pos.offset);
        const auto end = std::lower_bound(formEnds.begin(), formEnds.end(), start);
        ranges.append(FormRange{i, start, end == formEnds.end() ? LLONG_MAX : *end});
    }
    // A form opened before the previous one's end tag was dropped by the parser, so ranges never overlap; an
    // unclosed form still ends where the next one starts.
    for (qsizetype r = 0; r + 1 < ranges.size(); ++r) {
        ranges[r].end = std::min(ranges[r].end, ranges[r + 1].start);
    }

    for (int i = 0; i < elementCount(); ++i) {
        if (!isFormControl(m_elements[i].tagName)) {
            continue;
        }
        const QString formId = attribute(i, "form");
        if (!formId.isEmpty()) {
            for (int f = 0; f < elementCount(); ++f) {
                if (m_elements[f].tagName == QLatin1String("form") && attribute(f, "id") == formId) {
                    m_elements[i].formOwner = f;
                    break;
                }
            }
            continue;
        }
        for (const GumboNode* up = m_elements[i].node->parent; up != nullptr; up = up->parent) {
            if (isElement(up) && up->v.element.tag == GUMBO_TAG_FORM) {
                m_elements[i].formOwner = indexOf(up);
                break;
            }
        }
        const GumboElement& control = m_elements[i].node->v.element;
        if (m_elements[i].formOwner >= 0 || control.original_tag.length == 0) {
            continue;
        }
        const qsizetype at = static_cast<qsizetype>(control.start_pos.offset);
        for (const FormRange& range : ranges) {
            if (range.start < at && at < range.end) {
                m_elements[i].formOwner = range.index;
                break;
            }
        }
    }
}

int ParsedHtml::indexOf(const GumboNode* node) const
{
    return m_indexes.value(node, -1);
}

bool ParsedHtml::hasAttribute(int index, const char* name) const
{
    const GumboNode* node = element(index);
    return node != nullptr && gumbo_get_attribute(&node->v.element.attributes, name) != nullptr;
}

QString ParsedHtml::attribute(int index, const char* name) const
{
    const GumboNode* node = element(index);
    if (node == nullptr) {
        return QString();
    }
    const GumboAttribute* attribute = gumbo_get_attribute(&node->v.element.attributes, name);
    return attribute == nullptr ? QString() : QString::fromUtf8(attribute->value);
}

const GumboNode* ParsedHtml::body() const
{
    for (const Element& element : m_elements) {
        if (element.node->v.element.tag == GUMBO_TAG_BODY || element.node->v.element.tag == GUMBO_TAG_FRAMESET) {
            return element.node;
        }
    }
    return nullptr;
}

QString ParsedHtml::tagNameOf(const GumboNode* node)
{
    const GumboElement& element = node->v.element;
    if (element.tag != GUMBO_TAG_UNKNOWN) {
        return QString::fromLatin1(gumbo_normalized_tagname(element.tag));
    }
    GumboStringPiece name = element.original_tag;
    gumbo_tag_from_original_text(&name);
    return QString::fromUtf8(name.data, static_cast<qsizetype>(name.length)).toLower();
}

QString ParsedHtml::textOf(const GumboNode* node)
{
    QString text;
    QList<const GumboNode*> stack{node};
    while (!stack.isEmpty()) {
        const GumboNode* current = stack.takeLast();
        if (current->type == GUMBO_NODE_TEXT || current->type == GUMBO_NODE_WHITESPACE ||
            current->type == GUMBO_NODE_CDATA) {
            text += QString::fromUtf8(current->v.text.text);
        } else if (isElement(current)) {
            const GumboVector& children = current->v.element.children;
            for (unsigned int i = children.length; i > 0; --i) {
                stack.append(static_cast<const GumboNode*>(children.data[i - 1]));
            }
        }
    }
    return text;
}
