/*
 * Parses page text with gumbo into an owned tree plus a flat list of its elements in document
 * order, addressed by index. parse first runs HtmlNestingScan over the UTF-8 bytes and refuses
 * pages that would pass the depth, stack-walk or node limits. It then parses, collects elements
 * and assigns form owners, in that order, since owner lookup needs the collected index. The bytes
 * stay in m_source for the form-owner pass to search by offset.
 */
#include "platform/html/ParsedHtml.h"

#include "platform/html/HtmlNestingScan.h"

#include <gumbo.h>

#include <QList>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

qsizetype findCaseless(const QByteArray& haystack, const QByteArray& needle, qsizetype from)
{
    // The needle must be lower case: only the haystack's bytes are lowered, so "</form" matches
    // "</FORM", but a needle with capitals never matches.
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
    // Work and nodes are unlimited, so the scan never stops early and the depth is that of the
    // whole page.
    return HtmlNestingScan::scan(utf8, {INT_MAX, LLONG_MAX}).depth;
}

std::unique_ptr<ParsedHtml> ParsedHtml::parse(const QString& text, Refusal* refusal)
{
    const auto refuse = [refusal](Refusal why) {
        if (refusal != nullptr) {
            *refusal = why;
        }
        return nullptr;
    };
    // Clears any earlier refusal, so a successful parse leaves None.
    refuse(Refusal::None);
    std::unique_ptr<ParsedHtml> page(new ParsedHtml);
    // The bytes live as long as the page: gumbo reads from this buffer, and the form-owner pass
    // searches it by offset.
    page->m_source = text.toUtf8();
    const HtmlNestingScan::Result scan =
        HtmlNestingScan::scan(page->m_source, {kMaxNestingDepth, kMaxStackWalk, kMaxNodes});
    if (scan.exceeded) {
        // A node count past the limit means too many elements; any other limit passed, depth or
        // work, is reported as too deep.
        return refuse(scan.nodes > kMaxNodes ? Refusal::TooManyElements : Refusal::TooDeep);
    }
    GumboOptions options = kGumboDefaultOptions;
    // Every recorded error copies the open-element stack; nothing here reads them.
    options.max_errors = 0;
    page->m_output =
        gumbo_parse_with_options(&options, page->m_source.constData(), static_cast<size_t>(page->m_source.size()));
    if (page->m_output == nullptr) {
        return refuse(Refusal::TooDeep);
    }
    // collectElements counts elements and attributes again in the built tree and refuses past the
    // same limit.
    if (!page->collectElements()) {
        return refuse(Refusal::TooManyElements);
    }
    page->assignFormOwners();
    return page;
}

ParsedHtml::~ParsedHtml()
{
    if (m_output != nullptr) {
        gumbo_destroy_output(&kGumboDefaultOptions, m_output);
    }
}

bool ParsedHtml::collectElements()
{
    // Iterative: the depth check is a close estimate, not a proof.
    std::vector<const GumboNode*> stack{m_output->root};
    qint64 nodes = 0;
    while (!stack.empty()) {
        const GumboNode* node = stack.back();
        stack.pop_back();
        if (!isElement(node)) {
            continue;
        }
        // An element counts one plus its attributes, the same measure as the scan's nodes; e.g. <a
        // href=x class=y> counts 3.
        nodes += 1 + node->v.element.attributes.length;
        if (nodes > kMaxNodes) {
            return false;
        }
        m_elements.push_back(Element{node, -1});
        const GumboVector& children = node->v.element.children;
        // Children are pushed last to first so that they pop first to last:
        // <html><head></head><body><p> gives html 0, head 1, body 2, p 3.
        for (unsigned int i = children.length; i > 0; --i) {
            stack.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
        }
    }
    m_elements.shrink_to_fit();
    m_indexes.reserve(m_elements.size());
    for (size_t i = 0; i < m_elements.size(); ++i) {
        // Pairs of node and index, sorted by pointer, let indexOf find an element's index by
        // binary search.
        m_indexes.emplace_back(m_elements[i].node, static_cast<int>(i));
    }
    std::sort(m_indexes.begin(), m_indexes.end());
    return true;
}

QString ParsedHtml::tagName(int index) const
{
    const GumboNode* node = element(index);
    return node == nullptr ? QString() : tagNameOf(node);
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
    // Offsets come out ascending, so formEnds is already sorted for lower_bound.
    for (qsizetype at = findCaseless(m_source, "</form", 0); at >= 0; at = findCaseless(m_source, "</form", at + 1)) {
        formEnds.push_back(at);
    }
    QList<FormRange> ranges;
    for (int i = 0; i < elementCount(); ++i) {
        const GumboElement& form = m_elements[i].node->v.element;
        // A form the parser made without a start tag in the source has no offset to go by and gets
        // no range.
        if (tagName(i) != QLatin1String("form") || form.original_tag.length == 0) {
            continue;
        }
        const qsizetype start = static_cast<qsizetype>(form.start_pos.offset);
        const auto end = std::lower_bound(formEnds.begin(), formEnds.end(), start);
        // e.g. a form at offset 100, with end tags at 40 and 250, gets 100 to 250; with no end tag
        // after it, the end is LLONG_MAX.
        ranges.append(FormRange{i, start, end == formEnds.end() ? LLONG_MAX : *end});
    }
    // A form opened before the previous one's end tag was dropped by the parser, so ranges never overlap; an
    // unclosed form still ends where the next one starts.
    for (qsizetype r = 0; r + 1 < ranges.size(); ++r) {
        // If the next form starts at 200, the range 100 to 250 shrinks to 100 to 200.
        ranges[r].end = std::min(ranges[r].end, ranges[r + 1].start);
    }

    for (int i = 0; i < elementCount(); ++i) {
        if (!isFormControl(tagName(i))) {
            continue;
        }
        const QString formId = attribute(i, "form");
        // A form attribute decides alone: the first form with that id, and if none has it, the
        // control stays without an owner.
        if (!formId.isEmpty()) {
            for (int f = 0; f < elementCount(); ++f) {
                if (tagName(f) == QLatin1String("form") && attribute(f, "id") == formId) {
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
            // Last resort for a control with no form ancestor: one written strictly between a
            // form's start and its range end, by source offset, belongs to that form.
            if (range.start < at && at < range.end) {
                m_elements[i].formOwner = range.index;
                break;
            }
        }
    }
}

int ParsedHtml::indexOf(const GumboNode* node) const
{
    // Indexes are never negative, so (node, -1) sorts just before the node's own pair and
    // lower_bound lands on it.
    const auto at = std::lower_bound(m_indexes.begin(), m_indexes.end(), std::pair<const GumboNode*, int>(node, -1));
    return at != m_indexes.end() && at->first == node ? at->second : -1;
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
    // A missing attribute and an empty one both give an empty string; hasAttribute tells them
    // apart.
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
    // Made once and shared by every element since: asking costs no allocation.
    static const std::vector<QString> knownNames = [] {
        std::vector<QString> names;
        names.reserve(GUMBO_TAG_UNKNOWN);
        for (int tag = 0; tag < GUMBO_TAG_UNKNOWN; ++tag) {
            names.push_back(QString::fromLatin1(gumbo_normalized_tagname(static_cast<GumboTag>(tag))));
        }
        return names;
    }();
    const GumboElement& element = node->v.element;
    if (element.tag < GUMBO_TAG_UNKNOWN) {
        return knownNames[size_t(element.tag)];
    }
    GumboStringPiece name = element.original_tag;
    // Other tags take their name from the source text, cut down to the name and lower-cased.
    gumbo_tag_from_original_text(&name);
    return QString::fromUtf8(name.data, static_cast<qsizetype>(name.length)).toLower();
}

// Joins every text, whitespace and CDATA node below in document order, script and style text
// included, with no line breaks added.
QString ParsedHtml::textOf(const GumboNode* node)
{
    QString text;
    std::vector<const GumboNode*> stack{node};
    while (!stack.empty()) {
        const GumboNode* current = stack.back();
        stack.pop_back();
        if (current->type == GUMBO_NODE_TEXT || current->type == GUMBO_NODE_WHITESPACE ||
            current->type == GUMBO_NODE_CDATA) {
            text += QString::fromUtf8(current->v.text.text);
        } else if (isElement(current)) {
            const GumboVector& children = current->v.element.children;
            for (unsigned int i = children.length; i > 0; --i) {
                stack.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
            }
        }
    }
    return text;
}
