#pragma once

#include <gumbo.h>

// The classes of HTML elements that both the nesting scan (which reads tags as written, before gumbo parses them)
// and the legacy serializer (which writes gumbo's tree) go by, kept in one place so that the two cannot drift apart
// by accident. Where they must differ, each says so beside its use.
class HtmlTagClasses {
public:
    // Elements written without an end tag: today's HTML list. Gumbo 0.10.1 makes two more start tags childless
    // (image and menuitem); only the scan, which sees those tags, adds them.
    static bool isVoid(GumboTag tag);
    // Elements whose content the tokenizer reads as text, markup included, up to their own end tag.
    static bool holdsRawText(GumboTag tag);
    // The same, but character references in it are decoded, so the text is escaped again when written.
    static bool holdsEscapableRawText(GumboTag tag) { return tag == GUMBO_TAG_TEXTAREA || tag == GUMBO_TAG_TITLE; }
};
