// The nesting scan's promise: for every page, however broken, it never counts fewer levels than the tree gumbo
// builds, so the depth cap cannot be slipped past. Where it follows the parser's rules it stays within a level of
// the tree, so that no ordinary page is refused. The pages are the corners of the tree builder's rules.

#include "fuzz/GumboTreeDepth.h"
#include "platform/html/ParsedHtml.h"

#include <QTest>

class HtmlNestingScanTest : public QObject {
    Q_OBJECT

private slots:
    void neverCountsLessThanTheParserBuilds_data()
    {
        QTest::addColumn<QByteArray>("page");
        // The scan follows the parser here, rather than keeping elements open where the rules are too involved.
        QTest::addColumn<bool>("closeFit");
        const auto nested = [](const QByteArray& open, const QByteArray& close, int count) {
            return open.repeated(count) + "x" + close.repeated(count);
        };
        QTest::newRow("closed divs") << nested("<div>", "</div>", 50) << true;
        QTest::newRow("head elements") << QByteArray("<title>t</title><meta charset=utf-8><style>p{}</style>x") << true;
        QTest::newRow("unclosed paragraphs") << nested("<p>x", "", 50) << true;
        QTest::newRow("a paragraph inside a button survives a block")
            << QByteArray("<p><button><div><p><div>x</div></p></div></button></p>") << true;
        QTest::newRow("headings close headings") << QByteArray("<h1><h2><h3>x<div><h4>y") << true;
        QTest::newRow("list items close list items") << nested("<ul><li>x<li>y", "", 20) << true;
        QTest::newRow("definition terms") << QByteArray("<dl><dt>a<dd>b<dt>c<div><dd>d</dl>") << true;
        QTest::newRow("void elements hold nothing")
            << QByteArray("<br><img><image><menuitem><div>a</div><input><hr><wbr><embed><keygen>x") << true;
        QTest::newRow("self-closed divs nest") << nested("<div/>", "", 30) << true;
        QTest::newRow("raw text hides tags")
            << QByteArray("<script><div><div></script><style><p><p></style><xmp><b></xmp><textarea><i></textarea>"
                          "<title><u></title><iframe><s></iframe><noembed><em></noembed><noframes><tt></noframes>x")
            << true;
        QTest::newRow("raw text ends only at its own end tag")
            << QByteArray("<script></div></scrip></script><div><div>x") << true;
        QTest::newRow("raw text does not end at a longer name")
            << QByteArray("<div><div><title></titles></div></div></title><span><span><span>x") << true;
        // The end tag of a title in an svg title closes the inner title only.
        QTest::newRow("a title inside an svg title")
            << QByteArray("<svg><g><title><title>t</title><div><div><div><div>x") << true;
        // In svg or math an end tag with attributes or a "/" closes nothing, unlike in HTML.
        QTest::newRow("a foreign end tag with attributes")
            << QByteArray("<svg><g><title><div>t</div></title x><p>x<rect></rect/><circle/>") << true;
        QTest::newRow("an end tag without a name is a comment")
            << QByteArray("<div></ <plaintext><div><div>><div></>x<div>y") << true;
        QTest::newRow("comments and doctypes hide tags")
            << QByteArray("<!doctype html><!-- <div><div> --><? <div> ?><div>x") << true;
        QTest::newRow("a greater-than sign inside a quoted value")
            << QByteArray("<div title=\"a>b\"><div title='<div>'><div>x") << true;
        QTest::newRow("plaintext makes the rest text") << QByteArray("<div><plaintext><div><div></plaintext>") << true;
        // The parser lets an unknown end tag close any unknown element; the scan only one of the same name.
        QTest::newRow("unknown elements and their end tags")
            << QByteArray("<x-a><x-b><x-c></x-b></x-a></y><x-d>x") << false;
        QTest::newRow("stray end tags close nothing") << nested("<div></span></td></li>", "", 20) << true;
        QTest::newRow("implied table sections") << QByteArray("<table><td>a<td>b<tr><th>c</table>") << true;
        QTest::newRow("a table in a cell") << nested("<table><tr><td>", "</td></tr></table>", 15) << true;
        QTest::newRow("a table straight in a table ends it") << nested("<table>", "", 20) << true;
        QTest::newRow("columns and captions")
            << QByteArray("<table><col><caption><b>c</caption><colgroup><col>") << true;
        // Fostered elements go before the table; the scan keeps them above it.
        QTest::newRow("content fostered out of a table") << QByteArray("<table><div><div><span>x</table>") << false;
        QTest::newRow("select drops what it cannot hold")
            << QByteArray("<select><div><option>a<optgroup><option>b<p><select>x") << true;
        QTest::newRow("a table tag ends a select in a table")
            << QByteArray("<table><tr><td><select><option><td><div>x") << true;
        QTest::newRow("a second form is dropped") << QByteArray("<form><div><form><div>x</form><div>y") << true;
        QTest::newRow("a form end tag leaves its children open") << QByteArray("<form><div></form><div>x") << true;
        QTest::newRow("a button closes a button") << nested("<button>", "", 20) << true;
        QTest::newRow("ruby text closes ruby text") << QByteArray("<ruby><rb>a<rt>b<rp>c<rtc>d</ruby>") << true;
        QTest::newRow("formatting reopened in each block") << QByteArray("<b><i><u><p>x</b>y<p>z<div>w") << true;
        QTest::newRow("at most three of a kind reopened") << nested("<b>", "", 10) + "<p>x" << true;
        QTest::newRow("a new link closes the one before") << nested("<a href=x>y", "", 30) << true;
        QTest::newRow("nobr closes nobr") << nested("<nobr>x", "", 30) << true;
        QTest::newRow("misnested formatting without a block") << QByteArray("<b><i>x</b>y</i>z") << true;
        QTest::newRow("misnested formatting across a block") << nested("<b><div>x</b>", "", 20) << false;
        QTest::newRow("a link across paragraphs") << nested("<a href=x><p>y</a>", "", 20) << false;
        QTest::newRow("formatting in cells") << QByteArray("<table><tr><td><b>x<td><i>y</table><p>z") << true;
        QTest::newRow("svg elements nest as written") << QByteArray("<svg><g><g><circle/><g>x</g></g></svg>") << true;
        QTest::newRow("svg title holds markup") << nested("<svg><title>", "</title></svg>", 10) + "<div>" << true;
        QTest::newRow("svg style is no raw text") << QByteArray("<svg><style><div><div></style>x") << false;
        QTest::newRow("html breaks out of svg") << QByteArray("<svg><g><g><p><div>x") << false;
        QTest::newRow("a font with a colour breaks out") << QByteArray("<math><mrow><font color=red><b>x") << false;
        QTest::newRow("math text holds html") << QByteArray("<math><mi><div><span>x</span></div></mi></math>") << true;
        // The scan reads a CDATA section as a bogus comment, up to its first ">".
        QTest::newRow("cdata in svg") << QByteArray("<svg><![CDATA[<g><g>]]><g>x") << false;
        QTest::newRow("template contents") << QByteArray("<template><td><div><tr><b>x</template><div>") << false;
        QTest::newRow("a frameset page") << QByteArray("<frameset><frameset><frame><noframes><div></noframes>")
                                         << false;
        QTest::newRow("applet, marquee and object")
            << QByteArray("<applet><b><marquee><i><object><u>x</object></marquee></applet>") << true;
        QTest::newRow("end tags for head and body") << QByteArray("</head><div></body><div></html><div>x") << true;
        QTest::newRow("an unfinished tag") << QByteArray("<div><div><span class=\"x") << true;
        QTest::newRow("empty") << QByteArray() << true;
    }

    void neverCountsLessThanTheParserBuilds()
    {
        QFETCH(QByteArray, page);
        QFETCH(bool, closeFit);
        const std::unique_ptr<ParsedHtml> parsed = ParsedHtml::parse(QString::fromUtf8(page));
        QVERIFY(parsed != nullptr);
        const int scanned = ParsedHtml::nestingDepth(page);
        const int built = GumboTreeDepth::of(*parsed);
        const QByteArray figures = "scan " + QByteArray::number(scanned) + ", tree " + QByteArray::number(built);
        QVERIFY2(scanned >= built, figures.constData());
        if (closeFit) {
            QVERIFY2(scanned <= built + 1, figures.constData());
        }
    }
};

QTEST_GUILESS_MAIN(HtmlNestingScanTest)
#include "tst_html_nesting_scan.moc"
