// The viewer's overlay rules that need no window: subtitle wrapping and the watermark's test.
#include "app/viewer/glwidget.h"

#include "viewerfixture.h"

#include "app/mirelo/mirelo.h"

#include <QFont>
#include <QFontMetricsF>

TEST(SubtitleWrap, WrapsGreedilyAndCollapsesSpaces) {
    QFont font;
    font.setPixelSize(20);
    const QFontMetricsF metrics(font);
    // Measured with the same metrics the wrapper receives, so the expected breaks don't depend on
    // which font the machine supplies.
    const double twoWords = metrics.horizontalAdvance("alpha beta");
    struct Case {
        const char* what;
        QString paragraph;
        double width;
        QStringList lines;
    };
    // The extra 1.0 keeps rounding from pushing "alpha beta" over the limit, while " gamma" still
    // cannot fit. Blank paragraphs must give one empty line, not an empty list. At width 5.0 the
    // long word is too wide even alone, yet it is neither split nor dropped.
    const Case cases[] = {
        {"empty paragraph", "", 100.0, {""}},
        {"spaces only", "   ", 100.0, {""}},
        {"runs of spaces", "alpha   beta", twoWords + 1.0, {"alpha beta"}},
        {"leading and trailing spaces", "  alpha beta  ", twoWords + 1.0, {"alpha beta"}},
        {"breaks before the word that does not fit",
         "alpha beta gamma",
         twoWords + 1.0,
         {"alpha beta", "gamma"}},
        {"a long word stands alone", "a extraordinarily b", 5.0, {"a", "extraordinarily", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.lines, GLWidget::WrapSubtitleParagraph(c.paragraph, metrics, c.width));
    }
}

TEST(WaterMark, IsDueForServiceItemsAsTheServiceAsks) {
    ResetMireloForTests();
    Mirelo* mirelo = MireloInstance();
    // A reference, not a copy: WaterMarkDue takes just an id, so the flags must change on the
    // shared instance.
    WaterMark& mark = mirelo->waterMark;
    mark.show = true;
    mark.proxiesOnly = false;
    EXPECT_FALSE(GLWidget::WaterMarkDue("asset-1")) << "outside a share, proxies only";
    mark.proxiesOnly = true;
    EXPECT_TRUE(GLWidget::WaterMarkDue("asset-1"));
    // The flags are those that just gave true, so the id alone decides here.
    EXPECT_FALSE(GLWidget::WaterMarkDue(""));
    EXPECT_FALSE(GLWidget::WaterMarkDue("MIRELO_FILE_PUBLISH_TEMP_ASSET_ID_1"));
    mark.proxiesOnly = false;
    mirelo->shareAuthToken = "token";
    EXPECT_TRUE(GLWidget::WaterMarkDue("asset-1")) << "in a share the show flag decides";
    // The token stays set, so this flag alone turns the result.
    mark.show = false;
    EXPECT_FALSE(GLWidget::WaterMarkDue("asset-1"));
    ResetMireloForTests();
}
