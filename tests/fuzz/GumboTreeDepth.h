#pragma once

class ParsedHtml;

// The depth of the tree gumbo built for a page, html and body included, template contents counted: the figure the
// nesting scan promises never to fall below.
class GumboTreeDepth {
public:
    static int of(const ParsedHtml& page);
};
