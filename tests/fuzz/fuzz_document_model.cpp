// The hidden browser's document model: a fetched page as bytes, decoded, parsed, and every operation a handler may
// call on it, form submission included. None may crash, whatever the page. And the nesting scan that guards the
// parser never counts a page shallower than the tree gumbo builds for it: a page it undercounts could take the
// parser the time the depth cap is there to refuse.
#include "GumboTreeDepth.h"

#include "platform/html/FetchedDocument.h"
#include "platform/html/HtmlTextDecoder.h"
#include "platform/html/LoadedDocument.h"
#include "platform/html/PageRequest.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    FetchedDocument fetched;
    fetched.url = QStringLiteral("https://www.clickbank.com/account/main.htm");
    const QString text = HtmlTextDecoder::decode(body, "text/html", &fetched.charset);
    fetched.html = ParsedHtml::parse(text);
    if (fetched.html != nullptr) {
        const int scanned = ParsedHtml::nestingDepth(text.toUtf8());
        const int built = GumboTreeDepth::of(*fetched.html);
        if (scanned < built) {
            std::fprintf(stderr, "the nesting scan counts %d levels, gumbo builds %d\n", scanned, built);
            std::abort();
        }
    }
    int requests = 0;
    LoadedDocument document(1, fetched,
                            [&requests](const PageRequest& request) { requests += request.url.isEmpty() ? 0 : 1; });
    (void)document.bodyMarkup();
    (void)document.bodyText();
    (void)document.title();
    const QList<HtmlElementInfo> elements = document.allElements();
    for (const HtmlElementInfo& element : elements) {
        if (element.tagName == QLatin1String("input") || element.tagName == QLatin1String("textarea")) {
            document.setValue(element.index, QStringLiteral("v\u00e9 & <x>"));
        }
    }
    // A handler clicks one element; clicking every one of a page of thousands would only measure how often the
    // base address is looked up again.
    constexpr int kClicks = 64;
    for (const HtmlElementInfo& element : elements.mid(0, kClicks)) {
        if (element.tagName == QLatin1String("form")) {
            document.submit(element.index);
        } else {
            document.click(element.index);
        }
    }
    // Out of range handles answer false.
    document.click(-1);
    document.setValue(int(elements.size()), QString());
    return 0;
}
