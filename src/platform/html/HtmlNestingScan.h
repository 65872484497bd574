#pragma once

#include <QByteArray>

#include <climits>

// A single pass over a page's markup that follows the tree builder's rules for opening and closing elements
// closely enough to say, before the parser runs, how deep the tree will be and how much the parser will walk its
// stack of open elements. Where the rules are too involved to follow (the adoption agency with a furthest block,
// foreign content breaking out), it keeps elements open, so it never counts less than the parser builds.
class HtmlNestingScan {
public:
    struct Limits {
        int depth = 0;
        qint64 work = 0;
        qint64 nodes = LLONG_MAX;
    };
    struct Result {
        int depth = 0;         // the deepest nesting of elements, html and body included
        qint64 work = 0;       // the open elements walked past, summed over every tag
        bool exceeded = false; // stopped early: a limit was passed
        // The elements and attributes the parser will make: every start tag with its attributes, and every
        // formatting element it makes again to reopen it in a new block, with its attributes.
        qint64 nodes = 0;
    };

    // Stops as soon as either limit is passed, so the scan costs no more than the limits allow.
    static Result scan(const QByteArray& utf8, const Limits& limits);
};
