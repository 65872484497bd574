// The document a handler sees: elements in order with their names, typing and clicking, form submission, the
// legacy serialization of the body, its text and the title, and the encodings pages come in. Fixture pages are
// parsed directly; what a click sends is captured instead of loaded.

#include "platform/html/FetchedDocument.h"
#include "platform/html/HtmlTextDecoder.h"
#include "platform/html/LegacyHtmlSerializer.h"
#include "platform/html/LoadedDocument.h"
#include "platform/html/ParsedHtml.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTest>

namespace {

// The address that the fixture pages claim to come from; relative actions and links resolve
// against it, and a form with no action sends to it.
const QString kPageUrl = QStringLiteral("https://www.clickbank.com/login.htm");

// Each request that the document would send lands in sent in place of a real load, so a test can
// inspect the URL, method and body that a click or submit produced.
struct Fixture {
    QList<PageRequest> sent;
    std::unique_ptr<LoadedDocument> document;
};

// Wraps markup in a FetchedDocument labelled UTF-8 and gives it navigation id 7, which
// bodyTextAndTitleComeWithoutMarkup reads back; every request the document sends is appended to
// the fixture's sent list.
std::unique_ptr<Fixture> load(const QString& markup, const QString& url = kPageUrl)
{
    auto fixture = std::make_unique<Fixture>();
    FetchedDocument fetched;
    fetched.url = url;
    fetched.charset = "utf-8";
    fetched.html = ParsedHtml::parse(markup);
    // The Fixture lives on the heap, so the pointer captured by the callback stays valid when the
    // unique_ptr is returned and moved; a Fixture returned by value would leave the lambda
    // pointing at a dead object.
    Fixture* raw = fixture.get();
    fixture->document =
        std::make_unique<LoadedDocument>(7, fetched, [raw](const PageRequest& request) { raw->sent.append(request); });
    return fixture;
}

// "tag" or "tag:name" for every element, in document order.
QStringList outline(const HtmlDocument& document)
{
    // Unnamed elements appear as the bare tag; for example the implied "html", "head" and "body"
    // show up even when the markup never wrote them.
    QStringList items;
    for (const HtmlElementInfo& element : document.allElements()) {
        items << (element.name.isEmpty() ? element.tagName : element.tagName + QLatin1Char(':') + element.name);
    }
    return items;
}

// Returns the index of the first element in document order that has the given name and, when tag
// is non-empty, that tag; it returns -1 when nothing matches, and click(-1) answers false.
int indexNamed(const HtmlDocument& document, const QString& name, const QString& tag = QString())
{
    for (const HtmlElementInfo& element : document.allElements()) {
        if (element.name == name && (tag.isEmpty() || element.tagName == tag)) {
            return element.index;
        }
    }
    return -1;
}

// A form written directly inside a table, with its hidden token before the first row and one input
// placed after the table; the outline and the click test both rely on this exact shape.
const char kSignInInTable[] = "<html><head><title>Sign In</title></head><body>"
                              "<table><form name=\"login\" method=\"post\" action=\"/login.htm\">"
                              "<input type=\"hidden\" name=\"token\" value=\"t0k\">"
                              "<tr><td><input type=\"text\" name=\"nick\"></td></tr>"
                              "<tr><td><input type=\"password\" name=\"pass\"></td></tr>"
                              "<tr><td><input type=\"submit\" name=\"login\" value=\"Log In\"></td></tr>"
                              "</form></table><input name=\"after\" value=\"outside\"></body></html>";

} // namespace

class DocumentModelTest : public QObject {
    Q_OBJECT

private slots:
    void elementsComeInDocumentOrderWithTheirNames_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QStringList>("expected");
        // Only the controls and form carry names; html, head and body are implied by the parser
        // although the markup has none.
        QTest::newRow("sign-in form")
            << QStringLiteral(
                   "<form name=login><input name=nick><input type=password name=pass><input type=submit name=login>"
                   "</form>")
            << QStringList{"html", "head", "body", "form:login", "input:nick", "input:pass", "input:login"};
        // The parser leaves the form empty and puts its controls in the cells; they still belong to it.
        QTest::newRow("form inside a table")
            << QString::fromLatin1(kSignInInTable)
            << QStringList{"html",        "head",       "title", "body", "table",       "form:login",
                           "input:token", "tbody",      "tr",    "td",   "input:nick",  "tr",
                           "td",          "input:pass", "tr",    "td",   "input:login", "input:after"};
        // Unknown tags are kept and reported in lower case ("Gadget" becomes "gadget"), and an
        // element without a name attribute is listed by its tag alone.
        QTest::newRow("unknown tags keep their name")
            << QStringLiteral("<body><Gadget name=g>x</Gadget><blink>y</blink></body>")
            << QStringList{"html", "head", "body", "gadget:g", "blink"};
        // A frameset page has no body element: frameset follows head directly.
        QTest::newRow("frameset") << QStringLiteral("<frameset><frame name=top src=a.htm></frameset>")
                                  << QStringList{"html", "head", "frameset", "frame:top"};
    }

    // Compares the whole flattened outline, so an extra, missing or reordered element fails the
    // row.
    void elementsComeInDocumentOrderWithTheirNames()
    {
        QFETCH(QString, markup);
        QFETCH(QStringList, expected);
        const auto fixture = load(markup);
        QCOMPARE(outline(*fixture->document), expected);
    }

    void clickingSendsTheFormWithTheSubmittersOwnNameAndValue_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("expectedUrl");
        QTest::addColumn<bool>("post");
        QTest::addColumn<QByteArray>("expectedBody");
        // Fields go out in document order: the hidden token first, although it sits outside any
        // cell, and the input after the table is left out. Encoding example: "al ice&co" becomes
        // al+ice%26co, and "päss=1" becomes p%C3%A4ss%3D1 (UTF-8 bytes, '=' escaped). The clicked
        // submit adds login=Log+In.
        QTest::newRow("form inside a table")
            << QString::fromLatin1(kSignInInTable) << "login"
            << "https://www.clickbank.com/login.htm" << true
            << QByteArray("token=t0k&nick=al+ice%26co&pass=p%C3%A4ss%3D1&login=Log+In");
        // The form and the button are both named "login"; the clicked button is found by skipping
        // the form (see the lambda in the test), and a button element sends its value attribute,
        // "go".
        QTest::newRow("form named like its button")
            << QStringLiteral("<form name=login method=POST action='https://www.clickbank.com/login.htm'>"
                              "<input name=nick><input type=password name=pass><input name=token type=hidden "
                              "value=abc><button name=login value=go>Log in</button></form>")
            << "login"
            << "https://www.clickbank.com/login.htm" << true
            << QByteArray("nick=al+ice%26co&pass=p%C3%A4ss%3D1&token=abc&login=go");
        // A GET form resolves its relative action against the page's directory, drops the action's
        // own query "old=1" and fragment "#top", and puts the fields in the query instead; the
        // body stays empty.
        QTest::newRow("get form replaces the query")
            << QStringLiteral("<form action='search.htm?old=1#top'><input name=nick><input type=password "
                              "name=pass><input type=submit name=login value=Find></form>")
            << "login"
            << "https://www.clickbank.com/search.htm?nick=al+ice%26co&pass=p%C3%A4ss%3D1&login=Find" << false
            << QByteArray();
        // An image submit sends name.x and name.y in place of a value, here both 0, and a POST
        // form with no action sends to the page's own URL.
        QTest::newRow("image button sends coordinates")
            << QStringLiteral("<form method=post><input name=nick><input name=pass><input type=image name=login "
                              "src=go.gif></form>")
            << "login" << kPageUrl << true << QByteArray("nick=al+ice%26co&pass=p%C3%A4ss%3D1&login.x=0&login.y=0");
    }

    void clickingSendsTheFormWithTheSubmittersOwnNameAndValue()
    {
        QFETCH(QString, markup);
        QFETCH(QString, clicked);
        QFETCH(QString, expectedUrl);
        QFETCH(bool, post);
        QFETCH(QByteArray, expectedBody);
        const auto fixture = load(markup);
        HtmlDocument& document = *fixture->document;
        // setValue returns true only when the element accepts a value; these two calls fill the
        // fields that every row expects in its body.
        QVERIFY(document.setValue(indexNamed(document, "nick"), "al ice&co"));
        QVERIFY(document.setValue(indexNamed(document, "pass"), QStringLiteral("p\u00e4ss=1")));
        // indexNamed would return the form in the "form named like its button" row, because the
        // form comes first in document order, so this search skips form elements.
        const int button = [&] {
            for (const HtmlElementInfo& element : document.allElements()) {
                if (element.name == clicked && element.tagName != QLatin1String("form")) {
                    return element.index;
                }
            }
            return -1;
        }();
        QVERIFY(document.click(button));
        // Exactly one request: a click on a submit control sends its form once.
        QCOMPARE(fixture->sent.size(), 1);
        QCOMPARE(fixture->sent[0].url, expectedUrl);
        QCOMPARE(fixture->sent[0].post, post);
        QCOMPARE(fixture->sent[0].body, expectedBody);
        // The content type is only meaningful when there is a body, so GET rows leave it
        // unchecked.
        if (post) {
            QCOMPARE(fixture->sent[0].contentType, QByteArray("application/x-www-form-urlencoded"));
        }
    }

    void clickingAnythingElseSendsNothingAndLinksNavigate()
    {
        const auto fixture = load(
            QStringLiteral("<form name=login method=post><input name=nick><input type=button name=b value=x></form>"
                           "<p name=para>text</p><a name=link href='/account/x.htm#frag'>go</a><a name=js "
                           "href='javascript:f()'>j</a>"));
        HtmlDocument& document = *fixture->document;
        // Clicking a form, a type=button input, a paragraph or a javascript: link returns true,
        // because the element exists, but sends nothing.
        QVERIFY(document.click(indexNamed(document, "login", "form")));
        QVERIFY(document.click(indexNamed(document, "b")));
        QVERIFY(document.click(indexNamed(document, "para")));
        QVERIFY(document.click(indexNamed(document, "js")));
        QVERIFY(fixture->sent.isEmpty());
        // Indexes outside the element list, high or negative, return false.
        QVERIFY(!document.click(9999));
        QVERIFY(!document.click(-1));
        // A plain link navigates as a GET to its href resolved against kPageUrl, with the fragment
        // "#frag" removed.
        QVERIFY(document.click(indexNamed(document, "link")));
        QCOMPARE(fixture->sent.size(), 1);
        QCOMPARE(fixture->sent[0].url, QStringLiteral("https://www.clickbank.com/account/x.htm"));
        QVERIFY(!fixture->sent[0].post);
    }

    void submittingSendsOnlySuccessfulControlsWithTheirDefaults_data()
    {
        QTest::addColumn<QString>("controls");
        QTest::addColumn<QByteArray>("expectedBody");
        // With no option marked selected, the first option is sent, and its text is used when it
        // has no value attribute; the double space inside "One  two" collapses to one, encoded as
        // '+'.
        QTest::newRow("select without a chosen option sends its first")
            << "<select name=s><option>One  two</option><option value=2>Two</option></select>"
            << QByteArray("s=One+two");
        QTest::newRow("select with a chosen option")
            << "<select name=s><option value=1>One<option value=2 selected>Two</select>" << QByteArray("s=2");
        // A multiple select repeats its name once per selected option, in option order.
        QTest::newRow("multiple select sends every chosen option")
            << "<select name=m multiple><option selected>a<option>b<option selected>c</select>"
            << QByteArray("m=a&m=c");
        // A checked checkbox without a value sends "on"; an unchecked one ("b") sends nothing.
        QTest::newRow("checkboxes: only checked ones, 'on' without a value")
            << "<input type=checkbox name=a checked><input type=checkbox name=b value=x>"
               "<input type=checkbox name=c value=y checked>"
            << QByteArray("a=on&c=y");
        QTest::newRow("radio group sends the checked one")
            << "<input type=radio name=r value=1><input type=radio name=r value=2 checked>" << QByteArray("r=2");
        // The textarea's "\n" goes out as CRLF (%0D%0A). The disabled input, the unnamed input,
        // the reset button and the submit button are all left out; the submit is absent because
        // the form is submitted directly and no button was the submitter.
        QTest::newRow("textarea, hidden and plain inputs; disabled and unnamed ones left out")
            << "<textarea name=t>line1\nline2</textarea><input type=hidden name=h value=v>"
               "<input name=d value=no disabled><input value=nameless><input type=reset name=r>"
               "<input type=submit name=s value=no>"
            << QByteArray("t=line1%0D%0Aline2&h=v");
    }

    void submittingSendsOnlySuccessfulControlsWithTheirDefaults()
    {
        QFETCH(QString, controls);
        QFETCH(QByteArray, expectedBody);
        const auto fixture =
            load(QStringLiteral("<form name=f method=post action=/post.htm>") + controls + QStringLiteral("</form>"));
        HtmlDocument& document = *fixture->document;
        // submit takes the form's own index, unlike click, which takes the submitter's.
        QVERIFY(document.submit(indexNamed(document, "f", "form")));
        QCOMPARE(fixture->sent.size(), 1);
        QCOMPARE(fixture->sent[0].body, expectedBody);
        // The element right after the form is its first control, and submit refuses anything that
        // is not a form.
        QVERIFY(!document.submit(indexNamed(document, "f", "form") + 1));
    }

    void clickingBoxesChangesWhatIsSent()
    {
        const auto fixture = load(QStringLiteral("<form name=f method=post><input type=checkbox name=a>"
                                                 "<input type=radio name=r value=1 checked><input type=radio "
                                                 "name=r value=2><select name=s><option>x<option>y</select></form>"));
        HtmlDocument& document = *fixture->document;
        // Clicking an unchecked checkbox checks it, so it now sends a=on.
        QVERIFY(document.click(indexNamed(document, "a")));
        const QList<HtmlElementInfo> elements = document.allElements();
        // indexNamed finds the first radio; the next index in document order is the second radio,
        // and clicking it moves the group's check from value 1 to value 2.
        QVERIFY(document.click(indexNamed(document, "r") + 1));
        // A select takes the text of one of its options ("y"); a value that names no option is
        // refused, and so is any value given to a form element.
        QVERIFY(document.setValue(indexNamed(document, "s"), "y"));
        QVERIFY(!document.setValue(indexNamed(document, "s"), "absent"));
        QVERIFY(!document.setValue(indexNamed(document, "f", "form"), "text"));
        QVERIFY(document.submit(indexNamed(document, "f", "form")));
        // value(0) yields an empty request when nothing was sent, so a missing submission fails
        // the comparison instead of reading past the list.
        QCOMPARE(fixture->sent.value(0).body, QByteArray("a=on&r=2&s=y"));
    }

    void quotedAndUnquotedAttributesSerializeAlike_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        // The legacy serializer's form: tag names in lower case, the implied tbody made explicit,
        // values left unquoted unless they hold a space or '=', then written in double quotes, an
        // empty boolean attribute written bare, a no-break space written as &nbsp;, and comments
        // kept.
        const QString expected =
            QStringLiteral("<table class=dataTable width=100%><tbody><tr><td class=tableColumnNumeric>$1,234.56</td>"
                           "<td align=right title=\"two words\" data-x=\"a=b\">$12.34</td></tr></tbody></table>"
                           "<p>a &amp; b &lt; c&nbsp;d<br><input name=n checked></p><!-- note -->");
        // Single-quoted values, an omitted tbody and &nbsp; as an entity.
        QTest::newRow("unquoted")
            << QStringLiteral("<table class=dataTable width=100%><tr><td class=tableColumnNumeric>$1,234.56</td>"
                              "<td align=right title='two words' data-x='a=b'>$12.34</td></tr></table>"
                              "<p>a &amp; b &lt; c&nbsp;d<br><input name=n checked></p><!-- note -->")
            << expected;
        // Upper-case tag and attribute names, double quotes everywhere, a literal U+00A0 and
        // checked="": all come out the same as the unquoted row.
        QTest::newRow("quoted")
            << QStringLiteral("<TABLE CLASS=\"dataTable\" width=\"100%\"><tr><td class=\"tableColumnNumeric\">"
                              "$1,234.56</td><td align=\"right\" title=\"two words\" data-x=\"a=b\">$12.34</td>"
                              "</tr></table><p>a &amp; b &lt; c\u00a0d<br><input name=\"n\" checked=\"\"></p>"
                              "<!-- note -->")
            << expected;
    }

    void quotedAndUnquotedAttributesSerializeAlike()
    {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        // Only the body's inner markup is compared; the head and its title do not appear in
        // bodyMarkup.
        const auto fixture =
            load(QStringLiteral("<html><head><title>x</title></head><body>") + body + QStringLiteral("</body></html>"));
        QCOMPARE(fixture->document->bodyMarkup().value(), expected);
    }

    void bodyTextAndTitleComeWithoutMarkup()
    {
        const auto fixture = load(QStringLiteral(
            "<html><head><title>\n  ClickBank -   Main\tMenu </title><style>p{}</style></head><body>"
            "<p>Version <b>1.0.4</b></p><script>var x = '<p>';</script><div>Next&amp;line<br>end</div></body>"));
        // The title's runs of whitespace (newline, spaces, tab) collapse to single spaces and the
        // ends are trimmed.
        QCOMPARE(fixture->document->title().value(), QStringLiteral("ClickBank - Main Menu"));
        // Style and script contents are left out, so the "<p>" inside the script string makes no
        // paragraph. The paragraph, the <br> and the div each end a line, and &amp; becomes '&'.
        QCOMPARE(fixture->document->bodyText().value(), QStringLiteral("Version 1.0.4\nNext&line\nend\n"));
        QCOMPARE(fixture->document->url(), kPageUrl);
        QCOMPARE(fixture->document->navigationId(), quint64(7));
    }

    void pagesInOtherEncodingsReadAsUnicode_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("encoding");
        // The charset parameter's label is reported lower case.
        QTest::newRow("charset in the header")
            << QByteArray("text/html; charset=Windows-1252") << QByteArray() << QByteArray("windows-1252");
        // An ISO-8859-1 label decodes as windows-1252, as the WHATWG encoding standard maps it.
        QTest::newRow("latin-1 label means windows-1252")
            << QByteArray("text/html;charset=\"ISO-8859-1\"") << QByteArray() << QByteArray("windows-1252");
        QTest::newRow("charset in a meta tag")
            << QByteArray("text/html") << QByteArray("<meta charset=windows-1252>") << QByteArray("windows-1252");
        // With no Content-Type at all, the http-equiv meta's "cp1252" is resolved to windows-1252.
        QTest::newRow("charset in a meta http-equiv")
            << QByteArray() << QByteArray("<meta http-equiv=Content-Type content=\"text/html; charset=cp1252\">")
            << QByteArray("windows-1252");
        // Bytes that carry no label and are not valid UTF-8 fall back to windows-1252.
        QTest::newRow("unlabelled and not UTF-8")
            << QByteArray("text/html") << QByteArray() << QByteArray("windows-1252");
        QTest::newRow("unlabelled UTF-8") << QByteArray("text/html") << QByteArray() << QByteArray("utf-8");
        // A charset in the header decides even when a meta tag names a different one.
        QTest::newRow("header wins over meta") << QByteArray("text/html; charset=utf-8")
                                               << QByteArray("<meta charset=windows-1252>") << QByteArray("utf-8");
    }

    void pagesInOtherEncodingsReadAsUnicode()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, encoding);
        // Every word holds a character outside ASCII (é, û, €, the en dash, à), so decoding with
        // the wrong encoding would fail the contains check.
        const QString text = QStringLiteral("Caf\u00e9 co\u00fbte 5\u20ac \u2013 d\u00e9j\u00e0");
        QStringEncoder encoder(encoding.constData());
        // The body is encoded in the encoding that the row expects to be chosen, so only that
        // choice can give the text back.
        const QByteArray body = "<html><head>" + head + "</head><body>" + QByteArray(encoder(text)) + "</body></html>";
        QByteArray charset;
        // charset receives the label the decoder settled on, which is compared with the row's
        // expected encoding.
        const QString decoded = HtmlTextDecoder::decode(body, contentType, &charset);
        QCOMPARE(charset, encoding);
        QVERIFY2(decoded.contains(text), qPrintable(decoded));
    }

    void nestingBeyondTheCapIsRefusedQuickly_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("readable");
        const auto nested = [](const QByteArray& open, const QByteArray& close, int count) {
            return open.repeated(count) + "x" + close.repeated(count);
        };
        const int cap = ParsedHtml::kMaxNestingDepth;
        // Far beyond the depth cap; the timing check in the test requires the refusal to come
        // quickly, not after building the whole tree.
        QTest::newRow("100,000 nested divs") << nested("<div>", "</div>", 100000) << false;
        // In HTML a "/>" on a div does not close it, so cap + 1 of them nest one inside another.
        QTest::newRow("self-closed divs nest in HTML") << nested("<div/>", "", cap + 1) << false;
        // Unclosed font tags stay open and nest, so 20,000 of them exceed the cap.
        QTest::newRow("unclosed formatting tags") << nested("<font>", "", 20000) << false;
        // The parser drops end tags of elements that are not open, so they close nothing.
        QTest::newRow("stray end tags behind every div") << nested("<div></x>", "", 40000) << false;
        // The end tags name table and td, which are not open, so they close neither the div nor
        // the span; cap repeats nest about twice the cap.
        QTest::newRow("stray end tags of open kinds") << nested("<div><span></table></td>", "", cap) << false;
        // Each new p closes the one before, so the page stays shallow however long it is.
        QTest::newRow("a long page of paragraphs is not deep") << nested("<p>x", "", 20000) << true;
        // A new link closes the one before, as do list items and options: deep to the eye only.
        QTest::newRow("a thousand unclosed links") << nested("<a href=/x>link ", "", 1000) << true;
        QTest::newRow("unclosed list items and options")
            << "<ul>" + nested("<li>x", "", 20000) + "</ul><select>" + nested("<option>x", "", 20000) << true;
        // A new td closes the previous cell and a new tr closes the previous row, so depth stays
        // constant.
        QTest::newRow("unclosed table cells") << "<table>" + nested("<tr><td>x<td>y", "", 20000) << true;
        // Inside svg a "/>" closes the element, unlike the div row above.
        QTest::newRow("svg shapes close themselves") << "<svg>" + nested("<path d=x/>", "", 5000) + "</svg>" << true;
        // A little under the cap, with both ends closed, is still accepted.
        QTest::newRow("nesting at the cap") << nested("<span>", "</span>", cap - 3) << true;
        // Shallow, but the parser would walk a thousand open elements for each of them.
        QTest::newRow("stray paragraph ends deep down")
            << nested("<div>", "", 1000) + nested("</p>", "", 300000) << false;
    }

    // parse returns null when it refuses a page; each row must finish within 5 seconds whether it
    // is accepted or not.
    void nestingBeyondTheCapIsRefusedQuickly()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, readable);
        QElapsedTimer timer;
        timer.start();
        const std::unique_ptr<ParsedHtml> page = ParsedHtml::parse(QString::fromUtf8("<html><body>" + body));
        QCOMPARE(page != nullptr, readable);
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    }

    void elementsAndAttributesBeyondTheCapAreRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("readable");
        const qint64 cap = ParsedHtml::kMaxNodes;
        // One b tag carrying cap + 1 attributes; the row built from it shows that attributes count
        // against the same cap as elements.
        QByteArray attributes = "<b";
        for (qint64 i = 0; i <= cap; ++i) {
            attributes += " a" + QByteArray::number(i);
        }
        QByteArray formatting;
        for (int i = 0; i < 100; ++i) {
            formatting += "<b class=c" + QByteArray::number(i) + ">";
        }
        QTest::newRow("a million elements") << QByteArray("<b>x</b>").repeated(1000000) << false;
        // cap + 1 elements, each with its text node, are refused.
        QTest::newRow("one past the cap") << QByteArray("<b>x</b>").repeated(int(cap) + 1) << false;
        // Ten under the cap leaves room for the html, head and body elements, so the page is
        // accepted.
        QTest::newRow("just within the cap") << QByteArray("<b>x</b>").repeated(int(cap) - 10) << true;
        QTest::newRow("attributes count as much") << attributes + ">x</b>" << false;
        // A small page: the hundred formatting elements, closed with their paragraph, are reopened by the text of
        // every paragraph after it, attributes and all.
        QTest::newRow("formatting reopened in every block")
            << "<p>" + formatting + "</p>" + QByteArray("<p>x</p>").repeated(1600) << false;
        // About 8 MB of plain text forms a single large text run; size alone is not refused.
        QTest::newRow("8 MB of text") << QByteArray("lorem ipsum ").repeated(8 * 1024 * 1024 / 12) << true;
    }

    void elementsAndAttributesBeyondTheCapAreRefused()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, readable);
        // Starting from TooDeep proves that parse writes the refusal: None for an accepted page,
        // TooManyElements for each refused row here.
        ParsedHtml::Refusal refusal = ParsedHtml::Refusal::TooDeep;
        const std::unique_ptr<ParsedHtml> page =
            ParsedHtml::parse(QString::fromUtf8("<html><body>" + body + "</body></html>"), &refusal);
        QCOMPARE(page != nullptr, readable);
        QCOMPARE(refusal, readable ? ParsedHtml::Refusal::None : ParsedHtml::Refusal::TooManyElements);
    }

    void whereAClickWouldSendTheForm_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("post");
        // The relative action resolves against kPageUrl and yields the same URL.
        QTest::newRow("relative action") << ""
                                         << "method=post action=/login.htm" << kPageUrl << true;
        QTest::newRow("no action") << ""
                                   << "method=POST" << kPageUrl << true;
        // A base element changes what relative actions resolve against.
        QTest::newRow("base href") << "<base href=https://login.clickbank.com/a/>"
                                   << "method=post action=login.htm"
                                   << "https://login.clickbank.com/a/login.htm" << true;
        // A protocol-relative action takes the page's https scheme.
        QTest::newRow("protocol-relative action") << ""
                                                  << "method=post action=//login.clickbank.com/x"
                                                  << "https://login.clickbank.com/x" << true;
        // An explicit http action is kept as written rather than upgraded.
        QTest::newRow("plain http") << ""
                                    << "method=post action=http://www.clickbank.com/login.htm"
                                    << "http://www.clickbank.com/login.htm" << true;
        // A GET's target leaves out the query the fields would make.
        QTest::newRow("GET") << ""
                             << "action=/login.htm" << kPageUrl << false;
    }

    // The form attributes and head content are spliced into one page, so each row differs only in
    // where its form points.
    void whereAClickWouldSendTheForm()
    {
        QFETCH(QString, head);
        QFETCH(QString, form);
        QFETCH(QString, target);
        QFETCH(bool, post);
        const auto fixture = load(QStringLiteral("<html><head>%1</head><body><form %2><input name=pass value=pw>"
                                                 "<input type=submit name=login></form><b>x</b></body></html>")
                                      .arg(head, form));
        // submissionTarget reports the URL and method that a click on the given control would use,
        // without sending anything.
        const std::optional<FormTarget> sent =
            fixture->document->submissionTarget(indexNamed(*fixture->document, "login"));
        QVERIFY(sent);
        QCOMPARE(sent->url, target);
        QCOMPARE(sent->post, post);
        // What a click sends goes exactly there.
        fixture->document->click(indexNamed(*fixture->document, "login"));
        QCOMPARE(fixture->sent.size(), 1);
        // The sent URL is compared without its query, so a GET's field query does not stop it from
        // matching the predicted target.
        QCOMPARE(QUrl(fixture->sent[0].url).toString(QUrl::FullyEncoded | QUrl::RemoveQuery), target);
        QCOMPARE(fixture->sent[0].post, post);
        // Anything but a submit control sends nothing.
        QVERIFY(!fixture->document->submissionTarget(indexNamed(*fixture->document, "pass")));
    }

    // The body markup and text of a page as deep as the cap allows come out whole: no recursion, whatever the depth.
    void pageAtTheCapSerializesWhole()
    {
        // Three levels under the cap leave room for the wrappers the parser adds around the divs;
        // the page must be accepted, as the next check requires.
        const int levels = ParsedHtml::kMaxNestingDepth - 3;
        const QByteArray body = QByteArray("<div>").repeated(levels) + "deep" + QByteArray("</div>").repeated(levels);
        const std::unique_ptr<ParsedHtml> page = ParsedHtml::parse(QString::fromUtf8("<html><body>" + body));
        QVERIFY(page);
        const QString markup = LegacyHtmlSerializer::innerHtml(page->body());
        // The serialized inner markup must equal the input byte for byte, with every one of the
        // nested divs present.
        QCOMPARE(markup, QString::fromUtf8(body));
        QCOMPARE(LegacyHtmlSerializer::innerText(page->body()).trimmed(), QStringLiteral("deep"));
    }

    // Tag soup and random bytes: every operation of the document still answers, and nothing crashes.
    void tagSoupAndRandomTextNeverBreakTheDocument()
    {
        // Fragments chosen to upset the tree builder: misnested forms and tables, raw-text and
        // foreign-content elements, broken entities and comments, stray quotes and brackets, and
        // late html and body tags.
        static const QStringList pieces = {"<form name=f method=post>",
                                           "</form>",
                                           "<table>",
                                           "</table>",
                                           "<tr>",
                                           "<td>",
                                           "</td>",
                                           "<input name=a>",
                                           "<select name=s>",
                                           "<option selected>",
                                           "</select>",
                                           "<textarea name=t>",
                                           "</textarea>",
                                           "<b>",
                                           "</b>",
                                           "<i>",
                                           "<p>",
                                           "</p>",
                                           "<template>",
                                           "</template>",
                                           "<svg><path/>",
                                           "</svg>",
                                           "<math>",
                                           "<frameset>",
                                           "<iframe src=x>",
                                           "</iframe>",
                                           "<script>",
                                           "</script>",
                                           "<!--",
                                           "-->",
                                           "<![CDATA[",
                                           "]]>",
                                           "&amp;",
                                           "&#0;",
                                           "&#xD800;",
                                           "&nbsp",
                                           "<a href=",
                                           "\"",
                                           "'",
                                           "=",
                                           ">",
                                           "<",
                                           "</",
                                           "text",
                                           "\u00e9\u20ac",
                                           "<button name=login>",
                                           "<input type=image name=i>",
                                           "<base href=//x>",
                                           "<isindex>",
                                           "<image>",
                                           "<plaintext>",
                                           "<xmp>",
                                           "<noscript>",
                                           "<title>",
                                           "<body x=y>",
                                           "<html a=b>",
                                           "<col>",
                                           "<caption>"};
        // A fixed seed makes every run build the same 400 pages, so a failure can be repeated.
        QRandomGenerator random(20261213);
        for (int round = 0; round < 400; ++round) {
            QString markup;
            // bounded(1, 200) excludes its upper bound, so each page joins 1 to 199 fragments.
            const int count = random.bounded(1, 200);
            for (int i = 0; i < count; ++i) {
                markup += pieces[random.bounded(pieces.size())];
            }
            // Every fourth round throws the fragments away and decodes 1 to 3,999 random bytes
            // instead; bounded(1, 256) yields no zero bytes.
            if (round % 4 == 0) {
                QByteArray bytes(random.bounded(1, 4000), Qt::Uninitialized);
                for (char& byte : bytes) {
                    byte = static_cast<char>(random.bounded(1, 256));
                }
                markup = HtmlTextDecoder::decode(bytes, "text/html");
            }
            const auto fixture = load(markup);
            HtmlDocument& document = *fixture->document;
            // Each accessor's optional has to hold a value even for these pages.
            QVERIFY(document.bodyMarkup().has_value());
            QVERIFY(document.bodyText().has_value());
            QVERIFY(document.title().has_value());
            // The results of these calls are ignored; only that each call returns and nothing
            // crashes is required.
            for (const HtmlElementInfo& element : document.allElements()) {
                document.setValue(element.index, QStringLiteral("v"));
                document.click(element.index);
                document.submit(element.index);
            }
        }
    }

    void anErrorDocumentIsEmptyAndInert()
    {
        // A document built from a FetchedDocument with no parsed html, addressed at an error URL.
        FetchedDocument fetched;
        fetched.url = QStringLiteral("about:neterror?e=timeout");
        int navigations = 0;
        // The navigation callback counts calls, so any request at all would show up in the final
        // check.
        LoadedDocument document(3, fetched, [&](const PageRequest&) { ++navigations; });
        QCOMPARE(document.bodyMarkup().value(), QString());
        QCOMPARE(document.bodyText().value(), QString());
        QCOMPARE(document.title().value(), QString());
        // The error document has no elements, so index 0 is out of range for setValue, click and
        // submit alike.
        QVERIFY(document.allElements().isEmpty());
        QVERIFY(!document.setValue(0, "x"));
        QVERIFY(!document.click(0));
        QVERIFY(!document.submit(0));
        QCOMPARE(navigations, 0);
    }
};

// Runs without a GUI application; parsing and serializing need no display.
QTEST_GUILESS_MAIN(DocumentModelTest)
#include "tst_document_model.moc"
