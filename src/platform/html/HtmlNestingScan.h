#pragma once

#include <QByteArray>

// A single pass over a page's markup that follows the tree builder's rules for opening and closing elements
// closely enough to say, before the parser runs, how deep the tree will be and how much the parser will walk its
// stack of open elements. Where the rules are too involved to follow (the adoption agency with a furthest block,
// foreign content breaking out), it keeps elements open, so it never counts less than the parser builds.
class HtmlNestingScan {
public:
    struct Limits {
        int depth = 0;
        qint64 work = 0;
    };
    struct Result {
        int depth = 0;         // the deepest nesting of elements, html and body included
        qint64 work = 0;       // the open elements walked past, summed over every tag
        bool exceeded = false; // stopped early: a limit was passed
    };

    // Stops as soon as either limit is passed, so the scan costs no more than the limits allow.
    static Result scan(const QByteArray& utf8, const Limits& limits);
};
