// The icon font the program ships: every listed icon is one glyph of it, under the family the
// Icon view asks for, and icons outside the list are not in it.

#include <QFile>
#include <QFontDatabase>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

namespace {

const QString kFamily = QStringLiteral("Material Icons");

QStringList listedNames() {
    QFile file(QStringLiteral(KOVALINTH_ICON_FONTS "/icon-names.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QStringList names;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#'))) names << line;
    }
    return names;
}

QRawFont fontFrom(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QRawFont(file.readAll(), 24);
}

// The glyphs the text is shaped into with exactly this font (not whatever the system has under
// the same family name); a known icon name is one glyph.
QList<quint32> glyphsOf(const QRawFont& font, const QString& text) {
    QTextLayout layout(text);
    layout.setRawFont(font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<quint32> glyphs;
    for (const QGlyphRun& run : layout.glyphRuns()) glyphs += run.glyphIndexes();
    return glyphs;
}

}  // namespace

class TestIconFont : public QObject {
    Q_OBJECT
private:
    QRawFont m_subset;

private Q_SLOTS:
    void initTestCase() {
        const QString resource = QStringLiteral(":/fonts/MaterialIcons-Subset.ttf");
        const int id = QFontDatabase::addApplicationFont(resource);
        QVERIFY2(id >= 0, "the icon font is not in the resources");
        QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{kFamily});
        m_subset = fontFrom(resource);
        QVERIFY(m_subset.isValid());
        QVERIFY(listedNames().size() > 100);
    }

    void everyListedIconIsOneGlyph_data() {
        QTest::addColumn<QString>("name");
        for (const QString& name : listedNames()) QTest::newRow(qPrintable(name)) << name;
    }
    void everyListedIconIsOneGlyph() {
        QFETCH(QString, name);
        const QList<quint32> glyphs = glyphsOf(m_subset, name);
        QCOMPARE(glyphs.size(), 1);
        QVERIFY(glyphs.constFirst() != 0);  // not the missing-glyph box
    }

    // The subset holds the listed icons only: "alarm", one glyph in the full font, is spelled
    // out letter by letter in the subset, which is how any icon missing from it would show.
    void iconsOutsideTheListAreNotInTheSubset() {
        const QString unlisted = QStringLiteral("alarm");
        QVERIFY(!listedNames().contains(unlisted));
        const QRawFont full = fontFrom(QStringLiteral(KOVALINTH_ICON_FONTS "/MaterialIcons-Regular.ttf"));
        QVERIFY(full.isValid());
        QCOMPARE(glyphsOf(full, unlisted).size(), 1);
        QCOMPARE(glyphsOf(m_subset, unlisted).size(), unlisted.size());
    }
};

QTEST_MAIN(TestIconFont)
#include "tst_icon_font.moc"
