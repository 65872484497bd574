#include "platform/html/HtmlNestingScan.h"

#include "platform/html/HtmlTagClasses.h"

#include <gumbo.h>

#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <vector>

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool sameName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Steps over one attribute of a start tag's attribute text from `at`; the name's bounds go to `name`.
qsizetype nextAttribute(QByteArrayView text, qsizetype at, QByteArrayView* name)
{
    while (at < text.size() && (isSpace(text[at]) || text[at] == '/')) {
        ++at;
    }
    const qsizetype nameStart = at;
    // The first character may be "=", as the tokenizer has it.
    if (at < text.size()) {
        ++at;
    }
    while (at < text.size() && !isSpace(text[at]) && text[at] != '/' && text[at] != '=') {
        ++at;
    }
    *name = text.sliced(nameStart, at - nameStart);
    qsizetype cursor = at;
    while (cursor < text.size() && isSpace(text[cursor])) {
        ++cursor;
    }
    if (cursor >= text.size() || text[cursor] != '=') {
        return at;
    }
    ++cursor;
    while (cursor < text.size() && isSpace(text[cursor])) {
        ++cursor;
    }
    if (cursor < text.size() && (text[cursor] == '"' || text[cursor] == '\'')) {
        const qsizetype close = text.indexOf(text[cursor], cursor + 1);
        return close < 0 ? text.size() : close + 1;
    }
    while (cursor < text.size() && !isSpace(text[cursor])) {
        ++cursor;
    }
    return cursor;
}

qint64 attributeCount(QByteArrayView attributes)
{
    qint64 count = 0;
    qsizetype at = 0;
    while (at < attributes.size()) {
        QByteArrayView name;
        at = nextAttribute(attributes, at, &name);
        count += name.isEmpty() ? 0 : 1;
    }
    return count;
}

bool hasAttribute(QByteArrayView attributes, const char* wanted)
{
    qsizetype at = 0;
    while (at < attributes.size()) {
        QByteArrayView name;
        at = nextAttribute(attributes, at, &name);
        if (sameName(name, QByteArrayView(wanted))) {
            return true;
        }
    }
    return false;
}

// A start tag that leaves no element open. Gumbo 0.10.1 makes two more than the elements written without an end tag
// childless: it turns "image" into img, and keeps menuitem void as the HTML of its day did. The serializer must not
// follow: it writes the tree, where no image element exists and a menuitem never has children, and today's HTML
// writes menuitem with an end tag.
bool isVoid(GumboTag tag)
{
    return HtmlTagClasses::isVoid(tag) || tag == GUMBO_TAG_IMAGE || tag == GUMBO_TAG_MENUITEM;
}

// Elements whose content is text up to their own end tag, character references decoded or not: the scan skips both
// alike. Plaintext, which nothing ends, has a rule of its own.
bool holdsRawText(GumboTag tag)
{
    return HtmlTagClasses::holdsRawText(tag) || HtmlTagClasses::holdsEscapableRawText(tag);
}

bool isFormatting(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_A:
    case GUMBO_TAG_B:
    case GUMBO_TAG_BIG:
    case GUMBO_TAG_CODE:
    case GUMBO_TAG_EM:
    case GUMBO_TAG_FONT:
    case GUMBO_TAG_I:
    case GUMBO_TAG_NOBR:
    case GUMBO_TAG_S:
    case GUMBO_TAG_SMALL:
    case GUMBO_TAG_STRIKE:
    case GUMBO_TAG_STRONG:
    case GUMBO_TAG_TT:
    case GUMBO_TAG_U:
        return true;
    default:
        return false;
    }
}

// Start tags that first close an open p.
bool closesParagraph(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_DETAILS:
    case GUMBO_TAG_DIR:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_FIELDSET:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_HGROUP:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_MENU:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_P:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_SUMMARY:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_LISTING:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_PLAINTEXT:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DT:
        return true;
    default:
        return false;
    }
}

bool isHeading(GumboTag tag)
{
    return tag >= GUMBO_TAG_H1 && tag <= GUMBO_TAG_H6;
}

// The tree builder's "special" category: a stray end tag stops at them.
bool isSpecial(GumboTag tag)
{
    if (closesParagraph(tag) || isVoid(tag) || holdsRawText(tag)) {
        return true;
    }
    switch (tag) {
    case GUMBO_TAG_APPLET:
    case GUMBO_TAG_BODY:
    case GUMBO_TAG_BUTTON:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_COLGROUP:
    case GUMBO_TAG_FRAMESET:
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_HTML:
    case GUMBO_TAG_MARQUEE:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_TBODY:
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_TFOOT:
    case GUMBO_TAG_TH:
    case GUMBO_TAG_THEAD:
    case GUMBO_TAG_TR:
        return true;
    default:
        return false;
    }
}

// The html and body elements stand below everything the scan tracks.
constexpr int kBodyLevel = 2;

enum class Scope { Default, ListItem, Button, Table };

enum Namespace { kHtml, kSvg, kMathMl };

struct Open {
    GumboTag tag = GUMBO_TAG_UNKNOWN;
    bool foreign = false;
    bool svg = false;
    QByteArrayView name; // as written, for unknown and foreign elements
    int id = 0;
    int level = 0; // depth in the tree, which an element taken off the stack from the middle leaves as it was
};

struct Formatting {
    bool marker = false;
    GumboTag tag = GUMBO_TAG_UNKNOWN;
    QByteArrayView attributes;
    int id = 0; // the open element it stands for
};

class Scanner {
public:
    Scanner(const QByteArray& source, const HtmlNestingScan::Limits& limits) : m_source(source), m_limits(limits) {}

    HtmlNestingScan::Result run();

private:
    bool foreignMode() const;
    bool isIntegrationPoint(const Open& open) const;
    bool isBoundary(const Open& open, Scope scope) const;
    bool isSpecialOpen(const Open& open) const { return open.foreign ? isIntegrationPoint(open) : isSpecial(open.tag); }
    int findInScope(GumboTag tag, Scope scope) const;
    int findUpToTable(GumboTag tag) const;
    int nearestTable() const;
    void push(GumboTag tag, Namespace ns, QByteArrayView name);
    bool breaksOut(GumboTag tag, QByteArrayView attributes) const;
    void popTo(int index);
    void eraseAt(int index);
    void closeCellsTo(int index);
    void addFormatting(GumboTag tag, QByteArrayView attributes);
    int formattingAfterMarker(GumboTag tag) const;
    void clearToMarker();
    void reconstruct();
    void startTag(GumboTag tag, QByteArrayView name, QByteArrayView attributes, bool selfClosing);
    void endTag(GumboTag tag, QByteArrayView name, bool withAttributes);
    void closeLike(GumboTag tag);
    void adoptionAgency(GumboTag tag, QByteArrayView name);
    void genericEndTag(GumboTag tag, QByteArrayView name);
    void startTableTag(GumboTag tag);
    bool tick();
    // One element the parser makes, with its attributes.
    void countNode(QByteArrayView attributes);
    void countSpecialModes(const Open& open, int change)
    {
        if (!open.foreign) {
            m_openCount[size_t(open.tag)] += change;
        }
        if (!open.foreign && open.tag == GUMBO_TAG_TEMPLATE) {
            m_templates += change;
        } else if (!open.foreign && open.tag == GUMBO_TAG_FRAMESET) {
            m_framesets += change;
        }
    }
    int topLevel() const { return m_stack.empty() ? kBodyLevel : m_stack.back().level; }

    const QByteArray& m_source;
    HtmlNestingScan::Limits m_limits;
    HtmlNestingScan::Result m_result{kBodyLevel, 0, false};
    std::vector<Open> m_stack;
    std::vector<Formatting> m_formatting;
    std::vector<char> m_alive;
    bool m_formOpen = false;
    int m_templates = 0; // open templates and frame sets
    int m_framesets = 0;
    // Open HTML elements of each kind: most searches of the stack are for an element that is not open at all.
    std::array<int, GUMBO_TAG_LAST + 1> m_openCount{};
    bool m_plaintext = false;
};

bool Scanner::tick()
{
    m_result.work += qint64(m_stack.size()) + 1;
    // Whatever the tag does, an element that holds nothing (void, raw text, dropped at once) may stand above.
    m_result.depth = std::max(m_result.depth, topLevel() + 1);
    if (m_result.depth > m_limits.depth || m_result.work > m_limits.work) {
        m_result.exceeded = true;
    }
    return !m_result.exceeded;
}

void Scanner::countNode(QByteArrayView attributes)
{
    m_result.nodes += 1 + attributeCount(attributes);
    if (m_result.nodes > m_limits.nodes) {
        m_result.exceeded = true;
    }
}

bool Scanner::isIntegrationPoint(const Open& open) const
{
    if (!open.foreign) {
        return false;
    }
    if (open.svg) {
        for (const char* name : {"foreignobject", "desc", "title"}) {
            if (sameName(open.name, QByteArrayView(name))) {
                return true;
            }
        }
        return false;
    }
    for (const char* name : {"mi", "mo", "mn", "ms", "mtext", "annotation-xml"}) {
        if (sameName(open.name, QByteArrayView(name))) {
            return true;
        }
    }
    return false;
}

bool Scanner::foreignMode() const
{
    return !m_stack.empty() && m_stack.back().foreign && !isIntegrationPoint(m_stack.back());
}

bool Scanner::isBoundary(const Open& open, Scope scope) const
{
    if (open.foreign) {
        return scope != Scope::Table && isIntegrationPoint(open);
    }
    switch (open.tag) {
    case GUMBO_TAG_HTML:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_TEMPLATE:
        return true;
    case GUMBO_TAG_APPLET:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
    case GUMBO_TAG_MARQUEE:
    case GUMBO_TAG_OBJECT:
        return scope != Scope::Table;
    case GUMBO_TAG_OL:
    case GUMBO_TAG_UL:
        return scope == Scope::ListItem;
    case GUMBO_TAG_BUTTON:
        return scope == Scope::Button;
    default:
        return false;
    }
}

// The index of the nearest open element `tag` within the scope, or -1.
int Scanner::findInScope(GumboTag tag, Scope scope) const
{
    if (m_openCount[size_t(tag)] == 0) {
        return -1;
    }
    for (int i = int(m_stack.size()) - 1; i >= 0; --i) {
        const Open& open = m_stack[size_t(i)];
        if (!open.foreign && open.tag == tag) {
            return i;
        }
        if (isBoundary(open, scope)) {
            return -1;
        }
    }
    return -1;
}

int Scanner::nearestTable() const
{
    return findInScope(GUMBO_TAG_TABLE, Scope::Table);
}

void Scanner::push(GumboTag tag, Namespace ns, QByteArrayView name)
{
    const int id = int(m_alive.size());
    m_alive.push_back(1);
    const int level = topLevel() + 1;
    m_stack.push_back(Open{tag, ns != kHtml, ns == kSvg, name, id, level});
    countSpecialModes(m_stack.back(), 1);
    if (level > m_result.depth) {
        m_result.depth = level;
    }
}

void Scanner::popTo(int index)
{
    while (int(m_stack.size()) > index) {
        const Open& open = m_stack.back();
        m_alive[size_t(open.id)] = 0;
        countSpecialModes(open, -1);
        m_stack.pop_back();
    }
}

// Pops like popTo(); closing a cell or a caption on the way clears the formatting it opened.
void Scanner::closeCellsTo(int index)
{
    for (size_t i = size_t(std::max(index, 0)); i < m_stack.size(); ++i) {
        const GumboTag open = m_stack[i].tag;
        if (!m_stack[i].foreign && (open == GUMBO_TAG_TD || open == GUMBO_TAG_TH || open == GUMBO_TAG_CAPTION)) {
            clearToMarker();
        }
    }
    popTo(index);
}

void Scanner::eraseAt(int index)
{
    m_alive[size_t(m_stack[size_t(index)].id)] = 0;
    countSpecialModes(m_stack[size_t(index)], -1);
    m_stack.erase(m_stack.begin() + index);
}

void Scanner::clearToMarker()
{
    while (!m_formatting.empty()) {
        const bool marker = m_formatting.back().marker;
        m_formatting.pop_back();
        if (marker) {
            break;
        }
    }
}

int Scanner::formattingAfterMarker(GumboTag tag) const
{
    for (int i = int(m_formatting.size()) - 1; i >= 0; --i) {
        const Formatting& entry = m_formatting[size_t(i)];
        if (entry.marker) {
            return -1;
        }
        if (entry.tag == tag) {
            return i;
        }
    }
    return -1;
}

void Scanner::addFormatting(GumboTag tag, QByteArrayView attributes)
{
    // At most three entries of the same element with the same attributes; the parser compares attributes by
    // value, here only the same text counts, so the list here is never shorter than the parser's.
    int same = 0;
    int earliest = -1;
    for (int i = int(m_formatting.size()) - 1; i >= 0; --i) {
        const Formatting& entry = m_formatting[size_t(i)];
        if (entry.marker) {
            break;
        }
        if (entry.tag == tag && entry.attributes == attributes) {
            ++same;
            earliest = i;
        }
    }
    if (same >= 3) {
        m_formatting.erase(m_formatting.begin() + earliest);
    }
    m_formatting.push_back(Formatting{false, tag, attributes, m_stack.back().id});
}

void Scanner::reconstruct()
{
    if (m_formatting.empty()) {
        return;
    }
    size_t first = m_formatting.size();
    while (first > 0) {
        const Formatting& entry = m_formatting[first - 1];
        if (entry.marker || m_alive[size_t(entry.id)]) {
            break;
        }
        --first;
    }
    for (size_t i = first; i < m_formatting.size(); ++i) {
        Formatting& entry = m_formatting[i];
        countNode(entry.attributes);
        push(entry.tag, kHtml, QByteArrayView());
        entry.id = m_stack.back().id;
    }
}

// Closes an element of this kind that is open in button scope (a p before a block, and the like).
void Scanner::closeLike(GumboTag tag)
{
    const int at = findInScope(tag, tag == GUMBO_TAG_P ? Scope::Button : Scope::Default);
    if (at >= 0) {
        popTo(at);
    }
}

// HTML elements that end foreign content when they start inside it.
bool Scanner::breaksOut(GumboTag tag, QByteArrayView attributes) const
{
    switch (tag) {
    case GUMBO_TAG_B:
    case GUMBO_TAG_BIG:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_BODY:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_CODE:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_EM:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_I:
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_LISTING:
    case GUMBO_TAG_MENU:
    case GUMBO_TAG_META:
    case GUMBO_TAG_NOBR:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_P:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_RUBY:
    case GUMBO_TAG_S:
    case GUMBO_TAG_SMALL:
    case GUMBO_TAG_SPAN:
    case GUMBO_TAG_STRONG:
    case GUMBO_TAG_STRIKE:
    case GUMBO_TAG_SUB:
    case GUMBO_TAG_SUP:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_TT:
    case GUMBO_TAG_U:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_VAR:
        return true;
    case GUMBO_TAG_FONT:
        return hasAttribute(attributes, "color") || hasAttribute(attributes, "face") ||
               hasAttribute(attributes, "size");
    default:
        return false;
    }
}

void Scanner::startTableTag(GumboTag tag)
{
    const int table = nearestTable();
    if (table < 0) {
        // Outside a table the parser ignores these, except in a template, which may hold anything.
        if (findInScope(GUMBO_TAG_TEMPLATE, Scope::Table) >= 0) {
            push(tag, kHtml, QByteArrayView());
        }
        return;
    }
    // Back to the row, the section or the table itself, whatever lies above.
    const auto keeps = [tag](GumboTag open) {
        switch (tag) {
        case GUMBO_TAG_TD:
        case GUMBO_TAG_TH:
            return open == GUMBO_TAG_TR || open == GUMBO_TAG_TBODY || open == GUMBO_TAG_THEAD ||
                   open == GUMBO_TAG_TFOOT;
        case GUMBO_TAG_TR:
            return open == GUMBO_TAG_TBODY || open == GUMBO_TAG_THEAD || open == GUMBO_TAG_TFOOT;
        default:
            return false;
        }
    };
    int keep = table;
    for (int i = int(m_stack.size()) - 1; i > table; --i) {
        if (!m_stack[size_t(i)].foreign && keeps(m_stack[size_t(i)].tag)) {
            keep = i;
            break;
        }
    }
    closeCellsTo(keep + 1);
    const GumboTag top = m_stack.back().tag;
    if ((tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH || tag == GUMBO_TAG_TR) && top == GUMBO_TAG_TABLE) {
        push(GUMBO_TAG_TBODY, kHtml, QByteArrayView());
    }
    if ((tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH) && m_stack.back().tag != GUMBO_TAG_TR) {
        push(GUMBO_TAG_TR, kHtml, QByteArrayView());
    }
    if (tag == GUMBO_TAG_COL) {
        push(GUMBO_TAG_COLGROUP, kHtml, QByteArrayView());
        return;
    }
    push(tag, kHtml, QByteArrayView());
    if (tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH || tag == GUMBO_TAG_CAPTION) {
        m_formatting.push_back(Formatting{true, tag, {}, 0});
    }
}

void Scanner::startTag(GumboTag tag, QByteArrayView name, QByteArrayView attributes, bool selfClosing)
{
    if (foreignMode() && breaksOut(tag, attributes)) {
        while (foreignMode()) {
            popTo(int(m_stack.size()) - 1);
        }
    }
    if (foreignMode()) {
        if (!selfClosing) {
            push(GUMBO_TAG_UNKNOWN, m_stack.back().svg ? kSvg : kMathMl, name);
        }
        return;
    }
    if (m_templates > 0 || m_framesets > 0) {
        // Templates and frame sets have insertion modes of their own; inside them nothing is closed here, so the
        // count stays on the high side.
        reconstruct();
        if (isVoid(tag) || selfClosing) {
            return;
        }
        // Cells and rows come with the row and section the parser adds around them.
        if (tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH || tag == GUMBO_TAG_TR) {
            push(GUMBO_TAG_UNKNOWN, kHtml, QByteArrayView());
        }
        if (tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH) {
            push(GUMBO_TAG_UNKNOWN, kHtml, QByteArrayView());
        }
        push(tag, tag == GUMBO_TAG_SVG ? kSvg : tag == GUMBO_TAG_MATH ? kMathMl : kHtml, name);
        if (tag == GUMBO_TAG_TEMPLATE) {
            m_formatting.push_back(Formatting{true, tag, {}, 0});
        }
        return;
    }
    if (tag == GUMBO_TAG_TEMPLATE || (tag == GUMBO_TAG_FRAMESET && m_stack.empty())) {
        reconstruct();
        push(tag, kHtml, name);
        if (tag == GUMBO_TAG_TEMPLATE) {
            m_formatting.push_back(Formatting{true, tag, {}, 0});
        }
        return;
    }
    const bool inSelect = findInScope(GUMBO_TAG_SELECT, Scope::Table) >= 0;
    if (inSelect) {
        switch (tag) {
        case GUMBO_TAG_OPTION:
        case GUMBO_TAG_OPTGROUP:
            if (m_stack.back().tag == GUMBO_TAG_OPTION) {
                popTo(int(m_stack.size()) - 1);
            }
            if (tag == GUMBO_TAG_OPTGROUP && m_stack.back().tag == GUMBO_TAG_OPTGROUP) {
                popTo(int(m_stack.size()) - 1);
            }
            push(tag, kHtml, name);
            return;
        case GUMBO_TAG_SELECT:
        case GUMBO_TAG_INPUT:
        case GUMBO_TAG_KEYGEN:
        case GUMBO_TAG_TEXTAREA:
            popTo(findInScope(GUMBO_TAG_SELECT, Scope::Table));
            if (tag == GUMBO_TAG_SELECT) {
                return;
            }
            break;
        case GUMBO_TAG_CAPTION:
        case GUMBO_TAG_TABLE:
        case GUMBO_TAG_TBODY:
        case GUMBO_TAG_TFOOT:
        case GUMBO_TAG_THEAD:
        case GUMBO_TAG_TR:
        case GUMBO_TAG_TD:
        case GUMBO_TAG_TH:
            // Table tags end a select only inside a table; elsewhere they are dropped.
            if (nearestTable() < 0) {
                return;
            }
            popTo(findInScope(GUMBO_TAG_SELECT, Scope::Table));
            break;
        case GUMBO_TAG_SCRIPT:
        case GUMBO_TAG_TEMPLATE:
            break;
        default:
            // Everything else inside a select is dropped.
            return;
        }
    }
    switch (tag) {
    case GUMBO_TAG_HTML:
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_BODY:
    case GUMBO_TAG_FRAMESET:
        return;
    case GUMBO_TAG_SVG:
    case GUMBO_TAG_MATH:
        reconstruct();
        if (!selfClosing) {
            push(GUMBO_TAG_UNKNOWN, tag == GUMBO_TAG_SVG ? kSvg : kMathMl, name);
        }
        return;
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_TBODY:
    case GUMBO_TAG_THEAD:
    case GUMBO_TAG_TFOOT:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_COLGROUP:
    case GUMBO_TAG_COL:
        startTableTag(tag);
        return;
    case GUMBO_TAG_TABLE: {
        // A table straight inside a table (not in a cell or caption) ends the first.
        const int table = nearestTable();
        if (table >= 0) {
            bool inCell = false;
            for (size_t i = size_t(table) + 1; i < m_stack.size(); ++i) {
                const GumboTag open = m_stack[i].tag;
                inCell = inCell || open == GUMBO_TAG_TD || open == GUMBO_TAG_TH || open == GUMBO_TAG_CAPTION;
            }
            if (!inCell) {
                popTo(table);
            }
        }
        push(tag, kHtml, name);
        return;
    }
    case GUMBO_TAG_A:
    case GUMBO_TAG_NOBR: {
        reconstruct();
        const int entry = formattingAfterMarker(tag);
        if (entry >= 0) {
            adoptionAgency(tag, name);
            const int still = formattingAfterMarker(tag);
            if (still >= 0 && still == entry) {
                m_formatting.erase(m_formatting.begin() + still);
            }
            reconstruct();
        }
        push(tag, kHtml, name);
        addFormatting(tag, attributes);
        return;
    }
    case GUMBO_TAG_BUTTON: {
        const int open = findInScope(GUMBO_TAG_BUTTON, Scope::Default);
        if (open >= 0) {
            popTo(open);
        }
        reconstruct();
        push(tag, kHtml, name);
        return;
    }
    case GUMBO_TAG_FORM: {
        // Outside a template a second form is dropped while the first is open.
        const bool inTemplate = findInScope(GUMBO_TAG_TEMPLATE, Scope::Table) >= 0;
        if (m_formOpen && !inTemplate) {
            return;
        }
        closeLike(GUMBO_TAG_P);
        push(tag, kHtml, name);
        m_formOpen = m_formOpen || !inTemplate;
        return;
    }
    case GUMBO_TAG_LI:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DT:
        for (int i = int(m_stack.size()) - 1; i >= 0; --i) {
            const Open& open = m_stack[size_t(i)];
            const bool same =
                !open.foreign &&
                (tag == GUMBO_TAG_LI ? open.tag == GUMBO_TAG_LI : open.tag == GUMBO_TAG_DD || open.tag == GUMBO_TAG_DT);
            if (same) {
                popTo(i);
                break;
            }
            if (isSpecialOpen(open) && (open.foreign || (open.tag != GUMBO_TAG_ADDRESS && open.tag != GUMBO_TAG_DIV &&
                                                         open.tag != GUMBO_TAG_P))) {
                break;
            }
        }
        closeLike(GUMBO_TAG_P);
        push(tag, kHtml, name);
        return;
    case GUMBO_TAG_OPTION:
    case GUMBO_TAG_OPTGROUP:
        if (!m_stack.empty() && m_stack.back().tag == GUMBO_TAG_OPTION) {
            popTo(int(m_stack.size()) - 1);
        }
        reconstruct();
        push(tag, kHtml, name);
        return;
    case GUMBO_TAG_RB:
    case GUMBO_TAG_RP:
    case GUMBO_TAG_RT:
    case GUMBO_TAG_RTC:
        if (findInScope(GUMBO_TAG_RUBY, Scope::Default) >= 0 && !m_stack.empty() &&
            (m_stack.back().tag == GUMBO_TAG_RB || m_stack.back().tag == GUMBO_TAG_RP ||
             m_stack.back().tag == GUMBO_TAG_RT || m_stack.back().tag == GUMBO_TAG_RTC)) {
            popTo(int(m_stack.size()) - 1);
        }
        push(tag, kHtml, name);
        return;
    default:
        break;
    }
    if (closesParagraph(tag)) {
        closeLike(GUMBO_TAG_P);
        if (isHeading(tag) && !m_stack.empty() && isHeading(m_stack.back().tag)) {
            popTo(int(m_stack.size()) - 1);
        }
    } else {
        reconstruct();
    }
    if (isVoid(tag)) {
        return;
    }
    push(tag, kHtml, name);
    if (isFormatting(tag)) {
        addFormatting(tag, attributes);
    } else if (tag == GUMBO_TAG_APPLET || tag == GUMBO_TAG_MARQUEE || tag == GUMBO_TAG_OBJECT ||
               tag == GUMBO_TAG_TEMPLATE) {
        m_formatting.push_back(Formatting{true, tag, {}, 0});
    }
    if (tag == GUMBO_TAG_PLAINTEXT) {
        m_plaintext = true;
    }
}

// The end tag of a formatting element. Without a furthest block the element and everything above it close;
// with one the parser moves elements around without making the stack any shorter, so it is kept as it is.
void Scanner::adoptionAgency(GumboTag tag, QByteArrayView name)
{
    const int entry = formattingAfterMarker(tag);
    if (entry < 0) {
        genericEndTag(tag, name);
        return;
    }
    const int id = m_formatting[size_t(entry)].id;
    int at = -1;
    for (int i = int(m_stack.size()) - 1; i >= 0; --i) {
        if (m_stack[size_t(i)].id == id) {
            at = i;
            break;
        }
    }
    if (at < 0) {
        m_formatting.erase(m_formatting.begin() + entry);
        return;
    }
    if (findInScope(tag, Scope::Default) < at) {
        return;
    }
    for (size_t i = size_t(at) + 1; i < m_stack.size(); ++i) {
        if (isSpecialOpen(m_stack[i])) {
            return;
        }
    }
    popTo(at);
    m_formatting.erase(m_formatting.begin() + entry);
}

void Scanner::genericEndTag(GumboTag tag, QByteArrayView name)
{
    for (int i = int(m_stack.size()) - 1; i >= 0; --i) {
        const Open& open = m_stack[size_t(i)];
        if (tag == GUMBO_TAG_UNKNOWN && !open.foreign && open.tag == GUMBO_TAG_UNKNOWN) {
            // The parser may match an unknown end tag to any unknown element; the nearest one closes only when it
            // bears the name too, so this never closes more than the parser does.
            if (sameName(open.name, name)) {
                popTo(i);
            }
            return;
        }
        if (tag != GUMBO_TAG_UNKNOWN && !open.foreign && open.tag == tag) {
            popTo(i);
            return;
        }
        if (isSpecialOpen(open)) {
            return;
        }
    }
}

void Scanner::endTag(GumboTag tag, QByteArrayView name, bool withAttributes)
{
    if (m_stack.empty()) {
        return;
    }
    if (m_stack.back().foreign) {
        // The parser drops an end tag in foreign content that carries attributes or a "/" ("</title x>").
        if (withAttributes) {
            return;
        }
        // Foreign content: an end tag closes the nearest foreign element of that name, up to the first HTML one.
        for (int i = int(m_stack.size()) - 1; i >= 0 && m_stack[size_t(i)].foreign; --i) {
            if (sameName(m_stack[size_t(i)].name, name)) {
                popTo(i);
                return;
            }
        }
    }
    const int select = findInScope(GUMBO_TAG_SELECT, Scope::Table);
    if (select >= 0 && tag != GUMBO_TAG_SELECT && tag != GUMBO_TAG_OPTION && tag != GUMBO_TAG_OPTGROUP &&
        tag != GUMBO_TAG_TEMPLATE) {
        // Inside a select the parser drops every other end tag, except that one of a table around it ends it.
        const bool tableTag = tag == GUMBO_TAG_CAPTION || tag == GUMBO_TAG_TABLE || tag == GUMBO_TAG_TBODY ||
                              tag == GUMBO_TAG_TFOOT || tag == GUMBO_TAG_THEAD || tag == GUMBO_TAG_TR ||
                              tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH;
        if (!tableTag || findInScope(tag, Scope::Table) < 0) {
            return;
        }
        popTo(select);
    }
    switch (tag) {
    case GUMBO_TAG_HTML:
    case GUMBO_TAG_BODY:
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_BR:
        return;
    case GUMBO_TAG_TEMPLATE:
        for (int i = int(m_stack.size()) - 1; i >= 0; --i) {
            if (!m_stack[size_t(i)].foreign && m_stack[size_t(i)].tag == GUMBO_TAG_TEMPLATE) {
                popTo(i);
                clearToMarker();
                return;
            }
        }
        return;
    case GUMBO_TAG_FORM: {
        m_formOpen = false;
        const int at = findInScope(GUMBO_TAG_FORM, Scope::Default);
        if (at >= 0) {
            eraseAt(at);
        }
        return;
    }
    case GUMBO_TAG_P:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_SELECT: {
        const Scope scope = tag == GUMBO_TAG_P ? Scope::Button : tag == GUMBO_TAG_LI ? Scope::ListItem : Scope::Table;
        const int at = findInScope(tag, scope);
        if (at >= 0) {
            closeCellsTo(at);
        }
        return;
    }
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_TBODY:
    case GUMBO_TAG_THEAD:
    case GUMBO_TAG_TFOOT:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_COLGROUP: {
        const int at = findInScope(tag, Scope::Table);
        if (at >= 0) {
            closeCellsTo(at);
        }
        return;
    }
    default:
        break;
    }
    if (isHeading(tag)) {
        for (int i = int(m_stack.size()) - 1; i >= 0; --i) {
            const Open& open = m_stack[size_t(i)];
            if (!open.foreign && isHeading(open.tag)) {
                popTo(i);
                return;
            }
            if (isBoundary(open, Scope::Default)) {
                return;
            }
        }
        return;
    }
    if (isFormatting(tag)) {
        adoptionAgency(tag, name);
        return;
    }
    if (tag != GUMBO_TAG_UNKNOWN && isSpecial(tag)) {
        const int at = findInScope(tag, Scope::Default);
        if (at >= 0) {
            popTo(at);
            if (tag == GUMBO_TAG_APPLET || tag == GUMBO_TAG_MARQUEE || tag == GUMBO_TAG_OBJECT) {
                clearToMarker();
            }
        }
        return;
    }
    genericEndTag(tag, name);
}

HtmlNestingScan::Result Scanner::run()
{
    const char* data = m_source.constData();
    const qsizetype size = m_source.size();
    qsizetype at = 0;
    while (at < size) {
        if (m_plaintext) {
            // The rest is text.
            reconstruct();
            tick();
            break;
        }
        const qsizetype open = m_source.indexOf('<', at);
        const qsizetype textEnd = open < 0 ? size : open;
        if (textEnd > at) {
            reconstruct();
            if (!tick()) {
                break;
            }
        }
        if (open < 0 || open + 1 >= size) {
            break;
        }
        at = open;
        const char next = data[at + 1];
        if (next == '!' || next == '?') {
            const bool comment = next == '!' && at + 3 < size && data[at + 2] == '-' && data[at + 3] == '-';
            const qsizetype end = comment ? m_source.indexOf("-->", at + 4) : m_source.indexOf('>', at + 2);
            at = end < 0 ? size : end + (comment ? 3 : 1);
            continue;
        }
        const bool closing = next == '/';
        const qsizetype nameStart = at + (closing ? 2 : 1);
        if (nameStart >= size || !isLetter(data[nameStart])) {
            // "</" without a name starts a comment up to the next ">"; "<" without one is text.
            const qsizetype end = closing ? m_source.indexOf('>', nameStart) : at;
            at = end < 0 ? size : end + 1;
            continue;
        }
        qsizetype nameEnd = nameStart;
        while (nameEnd < size && !isSpace(data[nameEnd]) && data[nameEnd] != '/' && data[nameEnd] != '>') {
            ++nameEnd;
        }
        // Attributes, with quoted values that may hold ">".
        qsizetype cursor = nameEnd;
        bool selfClosing = false;
        while (cursor < size && data[cursor] != '>') {
            const char c = data[cursor];
            if (c == '=') {
                ++cursor;
                while (cursor < size && isSpace(data[cursor])) {
                    ++cursor;
                }
                if (cursor < size && (data[cursor] == '"' || data[cursor] == '\'')) {
                    const qsizetype close = m_source.indexOf(data[cursor], cursor + 1);
                    cursor = close < 0 ? size : close + 1;
                }
                selfClosing = false;
                continue;
            }
            selfClosing = c == '/';
            ++cursor;
        }
        if (cursor >= size) {
            break;
        }
        const QByteArrayView name(data + nameStart, nameEnd - nameStart);
        const QByteArrayView attributes(data + nameEnd, cursor - nameEnd);
        at = cursor + 1;
        const GumboTag tag = gumbo_tagn_enum(name.data(), unsigned(name.size()));
        if (!tick()) {
            break;
        }
        if (closing) {
            endTag(tag, name, !attributes.trimmed().isEmpty());
            continue;
        }
        const bool html = !foreignMode();
        countNode(attributes);
        startTag(tag, name, attributes, selfClosing);
        if (!tick()) {
            break;
        }
        if (html && m_framesets == 0 && holdsRawText(tag) && !m_stack.empty() && m_stack.back().tag == tag) {
            // The content is text up to the element's own end tag ("</title" ends a title, "</titles" does not),
            // and that end tag does nothing but close it: read again, it could close a foreign title around it.
            qsizetype end = at;
            for (;;) {
                end = m_source.indexOf("</", end);
                const qsizetype after = end + 2 + name.size();
                if (end < 0 || (after <= size && sameName(QByteArrayView(data + end + 2, name.size()), name) &&
                                (after == size || isSpace(data[after]) || data[after] == '/' || data[after] == '>'))) {
                    break;
                }
                end += 2;
            }
            const qsizetype close = end < 0 ? -1 : m_source.indexOf('>', end);
            at = close < 0 ? size : close + 1;
            popTo(int(m_stack.size()) - 1);
        }
    }
    return m_result;
}

} // namespace

HtmlNestingScan::Result HtmlNestingScan::scan(const QByteArray& utf8, const Limits& limits)
{
    return Scanner(utf8, limits).run();
}
