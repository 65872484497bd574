/*
 * Measures the deepest chain of element and template nodes in a parsed page, walking depth first
 * from element 0 at depth 1 with an explicit stack of node and depth pairs.
 */
#include "GumboTreeDepth.h"

#include "platform/html/ParsedHtml.h"

#include <gumbo.h>

#include <algorithm>
#include <utility>
#include <vector>

int GumboTreeDepth::of(const ParsedHtml& page)
{
    int deepest = 0;
    // Iterative: the tree may be as deep as the parser allows.
    std::vector<std::pair<const GumboNode*, int>> stack;
    // A page with no elements returns 0.
    if (page.elementCount() > 0) {
        stack.emplace_back(page.element(0), 1);
    }
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, depth);
        const GumboVector& children = node->v.element.children;
        for (unsigned int i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            // Text, comment and other nodes add no level. Example: element 0 containing one
            // element that contains another returns 3.
            if (child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE) {
                stack.emplace_back(child, depth + 1);
            }
        }
    }
    return deepest;
}
