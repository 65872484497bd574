#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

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

    // The parsed page, or nothing when the markup is nested too deeply.
    static std::unique_ptr<ParsedHtml> parse(const QString& text);
    ~ParsedHtml();
    ParsedHtml(const ParsedHtml&) = delete;
    ParsedHtml& operator=(const ParsedHtml&) = delete;

    // The deepest element nesting of the markup, as the parser would build it or deeper, never shallower.
    static int nestingDepth(const QByteArray& utf8);

    int elementCount() const { return static_cast<int>(m_elements.size()); }
    const GumboNode* element(int index) const { return m_elements.value(index).node; }
    // Lower case; an unknown tag keeps the name it was written with.
    QString tagName(int index) const { return m_elements.value(index).tagName; }
    bool hasAttribute(int index, const char* name) const;
    QString attribute(int index, const char* name) const;
    // The form the control belongs to, -1 for none; a form opened inside a table still owns the controls that
    // follow it in the source up to its end tag, as browsers have it.
    int formOwner(int index) const { return m_elements.value(index).formOwner; }
    // The index of an element node, -1 when it is not one of this document's elements.
    int indexOf(const GumboNode* node) const;

    // The body element, or the frameset of a page made of frames (which older engines took for its body).
    const GumboNode* body() const;
    static QString tagNameOf(const GumboNode* node);
    static QString textOf(const GumboNode* node);

private:
    struct Element {
        const GumboNode* node = nullptr;
        QString tagName;
        int formOwner = -1;
    };

    ParsedHtml() = default;
    void collectElements();
    void assignFormOwners();

    QByteArray m_source;
    GumboInternalOutput* m_output = nullptr;
    QList<Element> m_elements;
    QHash<const GumboNode*, int> m_indexes;
};
