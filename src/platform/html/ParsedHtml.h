#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

struct GumboInternalNode;
struct GumboInternalOutput;
using GumboNode = GumboInternalNode;

// A page's markup parsed into a tree, with its elements in document order and the form each control belongs to.
// Parsing refuses markup nested deeper than any real page: the parser's time grows with the square of the depth
// (measured with gumbo 0.10.1: 0.16 s at 10,000 levels, 2 s at 40,000, 18 s at 100,000).
class ParsedHtml {
public:
    // Nesting deeper than this makes the page unreadable (browsers cap their trees at a few hundred levels).
    static constexpr int kMaxNestingDepth = 10000;
    // The parser walks its stack of open elements for many tags; a page that would make it walk more than this in
    // all (a second or so) is refused too, however shallow: 300,000 stray "</p>" 1,000 levels down take 1 s.
    static constexpr qint64 kMaxStackWalk = 250'000'000;

    // Elements and attributes together, beyond which a page is refused before it is parsed: the tree takes a few
    // hundred bytes for each, so this bounds a document's memory near 100 MB more than the page's own text. The
    // largest page the monitor reads has a few hundred; a long report of the service a few thousand.
    static constexpr qint64 kMaxNodes = 150'000;

    enum class Refusal { None, TooDeep, TooManyElements };

    // The parsed page, or nothing when the markup is nested too deeply or makes too many elements; `refusal`,
    // when given, says which.
    static std::unique_ptr<ParsedHtml> parse(const QString& text, Refusal* refusal = nullptr);
    ~ParsedHtml();
    ParsedHtml(const ParsedHtml&) = delete;
    ParsedHtml& operator=(const ParsedHtml&) = delete;

    // The deepest element nesting of the markup, as the parser would build it or deeper, never shallower.
    static int nestingDepth(const QByteArray& utf8);

    // The markup that was parsed.
    QString source() const { return QString::fromUtf8(m_source); }

    int elementCount() const { return static_cast<int>(m_elements.size()); }
    const GumboNode* element(int index) const
    {
        return index >= 0 && index < elementCount() ? m_elements[size_t(index)].node : nullptr;
    }
    // Lower case; an unknown tag keeps the name it was written with.
    QString tagName(int index) const;
    bool hasAttribute(int index, const char* name) const;
    QString attribute(int index, const char* name) const;
    // The form the control belongs to, -1 for none; a form opened inside a table still owns the controls that
    // follow it in the source up to its end tag, as browsers have it.
    int formOwner(int index) const
    {
        return index >= 0 && index < elementCount() ? m_elements[size_t(index)].formOwner : -1;
    }
    // The index of an element node, -1 when it is not one of this document's elements.
    int indexOf(const GumboNode* node) const;

    // The body element, or the frameset of a page made of frames (which older engines took for its body).
    const GumboNode* body() const;
    static QString tagNameOf(const GumboNode* node);
    static QString textOf(const GumboNode* node);

private:
    // Kept lean: a page may hold a hundred thousand of them. The tag's name comes from the node when asked for.
    struct Element {
        const GumboNode* node = nullptr;
        int formOwner = -1;
    };

    ParsedHtml() = default;
    // False when the tree holds more elements and attributes than kMaxNodes (the scan before the parse counts
    // close to, not exactly, what the parser makes).
    bool collectElements();
    void assignFormOwners();

    QByteArray m_source;
    GumboInternalOutput* m_output = nullptr;
    std::vector<Element> m_elements;
    // Every element's node with its index, ordered by node address for lookups.
    std::vector<std::pair<const GumboNode*, int>> m_indexes;
};
