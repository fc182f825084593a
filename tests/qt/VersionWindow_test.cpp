// The version window: its texts and form, closing, the link and the pointer.
#include "qt/VersionWindow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <map>

#include "qt/DesktopServices.h"
#include "support/WindowTestSupport.h"

using namespace testing_support;

namespace {

// Looks among all descendants of `window`, matching both the object name and the type, and gives
// null when either differs. The button therefore needs `Control<QPushButton>`: asked for as the
// default QLabel, "okButton" is not found.
template <typename T = QLabel>
T* Control(QWidget* window, const char* name) {
    return window->findChild<T*>(QString::fromLatin1(name));
}

// A mouse move without a button (or with `buttons`) over the middle of `widget`.
void MoveOver(QWidget* widget, QPoint at = QPoint(-1, -1),
              Qt::MouseButtons buttons = Qt::NoButton) {
    // The default (-1, -1) stands for the middle of the widget, so that one point cannot itself be
    // aimed at.
    if (at == QPoint(-1, -1)) at = widget->rect().center();
    // A move is caused by no button, so the event's own button stays NoButton; buttons held during
    // a drag go in `buttons`.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::NoButton,
                     buttons, Qt::NoModifier);
    // Delivered before sendEvent returns, so a caller can check the pointer on its next line.
    QApplication::sendEvent(widget, &move);
}

// Looks at the top of the application's stack of override cursors, not at any widget's own cursor;
// null means that nothing overrides.
bool PointerIsHand() {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::PointingHandCursor;
}

// A point of the window's background that no control covers.
QPoint Background(QWidget* window) {
    // Tries a single point near the lower left corner. When a control covers it the result is (-1,
    // -1), which callers must check first, since MoveOver would take that value for the middle of
    // the widget.
    const QPoint point(4, window->height() - 4);
    return window->childAt(point) == nullptr ? point : QPoint(-1, -1);
}

// A control that is missing or hidden gives an empty text, so comparing the whole map reports it
// as a difference instead of crashing.
std::map<QString, QString> ShownTexts(QWidget* window) {
    std::map<QString, QString> texts{{QStringLiteral("caption"), window->windowTitle()}};
    for (const char* name : {"productLabel", "versionLabel", "descriptionLabel", "homepageLink"}) {
        QLabel* label = Control(window, name);
        // Word joiners keep a line from breaking; they show nothing.
        texts[QString::fromLatin1(name)] = label != nullptr && label->isVisible()
                                               ? label->text().remove(QChar(0x2060))
                                               : QString();
    }
    auto* ok = Control<QPushButton>(window, "okButton");
    texts[QStringLiteral("okButton")] = ok != nullptr && ok->isVisible() ? ok->text() : QString();
    return texts;
}

// True when `label` shows all of its text within its own rectangle.
bool ShowsWhole(QLabel* label) {
    // The width is the label's own and the height is generous, so wrapped text can grow downwards
    // and show the height it needs. Text without wrapping runs on past the width instead, and the
    // width check below catches it.
    const QRect bounds =
        label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 10000),
                                          label->wordWrap() ? Qt::TextWordWrap : 0, label->text());
    return bounds.width() <= label->width() && bounds.height() <= label->height();
}

}  // namespace

// Qt Test calls each private slot as a test, with init() before and cleanup() after it; closes()
// runs once for each row of closes_data(). The tests share one object, so whatever they leave in
// it or in the application has to be reset between them.
class VersionWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void showsTheSameTextsOnEveryShowing();
    void formKeepsItsDesignAndShowsEveryTextWhole();
    void textsUseAJapaneseFont();
    void closes_data();
    void closes();
    void centredOnItsParentAtEveryShowing();
    void linkOpensTheAddressAndTheWindowStaysOpen();
    void handPointerStaysOverControlsUntilTheBackground();
    void closingTakesTheHandPointerAway();

  private:
    // Addresses the window asked to open, in order, noted by the opener that init() installs.
    std::vector<QUrl> opened;
};

// The opener notes each address instead of passing it to the desktop. It captures `this`, so it
// must not outlive the test object; cleanup() replaces it.
void VersionWindowTest::init() {
    opened.clear();
    DesktopServices::SetUrlOpener([this](const QUrl& url) { opened.push_back(url); });
}

// Runs after a failed test too. A failed check returns from its test at once and can leave
// override cursors stacked, so all of them are taken off here, not just one.
void VersionWindowTest::cleanup() {
    DesktopServices::SetUrlOpener({});
    while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
}

void VersionWindowTest::showsTheSameTextsOnEveryShowing() {
    QWidget mainWindow;
    mainWindow.show();
    VersionWindow window(&mainWindow);
    QCOMPARE(window.objectName(), QStringLiteral("versionWindow"));
    QVERIFY(!window.isVisible());  // created hidden

    // The maps are compared whole, so the keys here must be exactly those that ShownTexts() fills
    // in.
    const std::map<QString, QString> expected{
        {QStringLiteral("caption"), QStringLiteral("バージョン情報")},
        {QStringLiteral("productLabel"), QStringLiteral("Zelkat")},
        {QStringLiteral("versionLabel"), QStringLiteral("version 1.01 (2009/07/08)")},
        {QStringLiteral("descriptionLabel"),
         QStringLiteral("既存のHTMLファイルやその他ファイルから簡単にリン"
                        "ク付きの目次HTMLファイルを生成するツール")},
        // The notice and the address as a default build sets them.
        {QStringLiteral("homepageLink"),
         QStringLiteral("Copyright (C) 2009-2026 The Zelkat developers"
                        "　(https://zelkat.example.org/)")},
        {QStringLiteral("okButton"), QStringLiteral("OK")},
    };
    // The same window object is shown twice, so a text changed or lost by the first closing would
    // show in the second round.
    for (int showing = 1; showing <= 2; ++showing) {
        std::map<QString, QString> shown;
        // Has to be set up before ShowModal(), which returns only once the showing is over. The
        // texts are compared after that, because a failing QCOMPARE inside the callback would
        // leave only the callback, not the test.
        OnNextModal([&](QWidget* modal) {
            shown = ShownTexts(modal);
            QTest::mouseClick(Control<QPushButton>(modal, "okButton"), Qt::LeftButton);
        });
        window.ShowModal();
        QCOMPARE(shown, expected);
    }
}

void VersionWindowTest::formKeepsItsDesignAndShowsEveryTextWhole() {
    VersionWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Fixed size, no minimise or maximise button, a close box.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    // Lower bounds, not exact sizes: the window may be larger than this but not smaller.
    QVERIFY(window.width() >= 304 && window.height() >= 189);
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!window.windowIcon().isNull());

    QLabel* image = Control(&window, "iconLabel");
    QCOMPARE(image->geometry(), QRect(8, 16, 64, 64));
    QVERIFY(!image->pixmap().isNull());
    // Measured in device-independent pixels: an image of 128x128 with a pixel ratio of 2 counts as
    // 64x64.
    QCOMPARE(image->pixmap().deviceIndependentSize().toSize(), QSize(64, 64));

    QLabel* label1 = Control(&window, "productLabel");
    QLabel* label2 = Control(&window, "versionLabel");
    QLabel* label3 = Control(&window, "descriptionLabel");
    QLabel* label4 = Control(&window, "homepageLink");
    auto* ok = Control<QPushButton>(&window, "okButton");
    QCOMPARE(label1->pos(), QPoint(88, 16));
    QCOMPARE(label2->pos(), QPoint(88, 40));
    QCOMPARE(label4->pos(), QPoint(88, 64));
    QVERIFY(label4->width() >= 185 && label4->height() >= 25);
    QCOMPARE(label3->x(), 32);
    QCOMPARE(label3->width(), 257);
    QVERIFY(label3->y() >= 104 && label3->height() >= 41);
    // As designed, or larger where the style's button needs more room.
    QVERIFY(ok->width() >= 75 && ok->height() >= 25);
    QVERIFY(ok->width() >= ok->sizeHint().width() && ok->height() >= ok->sizeHint().height());
    // QRect's right() and bottom() name the last pixel inside. In a window of 304x189 they are 298
    // and 184, which leaves 5 free columns and 4 free rows.
    QCOMPARE(ok->geometry().right(), window.width() - 6);
    QCOMPARE(ok->geometry().bottom(), window.height() - 5);

    // QFontInfo tells the size of the font really used, which can differ from the one requested.
    QCOMPARE(QFontInfo(label1->font()).pixelSize(), 13);
    QVERIFY(label1->font().bold() && label2->font().bold());
    QVERIFY(label4->font().underline());
    QCOMPARE(label4->palette().color(QPalette::WindowText), window.palette().color(QPalette::Link));
    // The address stays on one line.
    QVERIFY(ShowsWhole(label4));

    // Every text whole, inside the window, and no two controls overlapping.
    const QList<QWidget*> controls{image, label1, label2, label4, label3, ok};
    for (QLabel* label : {label1, label2, label3, label4}) {
        QVERIFY2(ShowsWhole(label), qPrintable(label->objectName()));
    }
    for (QWidget* control : controls) {
        QVERIFY2(window.rect().contains(control->geometry()), qPrintable(control->objectName()));
        // A rectangle intersects itself, hence the skip. Controls that merely touch share no pixel
        // and pass.
        for (QWidget* other : controls) {
            if (other != control) {
                QVERIFY2(!control->geometry().intersects(other->geometry()),
                         qPrintable(control->objectName() + " / " + other->objectName()));
            }
        }
    }

    // The button is the default; it and the link are the controls that take the focus.
    QVERIFY(ok->isDefault());
    // The search takes in nested and unnamed children too, so any added control that accepts focus
    // fails here, as does an OK button or link that no longer does.
    for (QWidget* control : window.findChildren<QWidget*>()) {
        QCOMPARE(control->focusPolicy() != Qt::NoFocus, control == ok || control == label4);
    }
}

void VersionWindowTest::textsUseAJapaneseFont() {
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    if (japanese.isEmpty())
        QSKIP("no font with Japanese letters is installed (Debian: fonts-ipafont-gothic)");
    VersionWindow window;
    for (const char* name : {"productLabel", "versionLabel", "descriptionLabel", "homepageLink"}) {
        QLabel* label = Control(&window, name);
        QVERIFY2(label != nullptr, name);
        // The family the system really picked; the label's own font would only repeat the
        // requested name.
        const QString family = QFontInfo(label->font()).family();
        QVERIFY2(japanese.contains(family),
                 qPrintable(QString::fromLatin1(name) + " uses " + family));
    }
}

// These words select the branch in closes(). Its last branch takes any other word as the Enter
// key, so a new way of closing needs a branch of its own there.
void VersionWindowTest::closes_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("OK button") << QStringLiteral("ok");
    QTest::newRow("close box") << QStringLiteral("close");
    QTest::newRow("Enter key") << QStringLiteral("enter");
}

void VersionWindowTest::closes() {
    QFETCH(QString, how);
    VersionWindow window;
    bool closed = false;
    OnNextModal([&](QWidget* modal) {
        if (how == QLatin1String("ok")) {
            QTest::mouseClick(Control<QPushButton>(modal, "okButton"), Qt::LeftButton);
        } else if (how == QLatin1String("close")) {
            modal->close();
        } else {
            QTest::keyClick(modal, Qt::Key_Return);
        }
        // Read inside the callback, so the window must be hidden as soon as it is told to close.
        // It also stays false if the callback never ran.
        closed = !modal->isVisible();
    });
    window.ShowModal();
    QVERIFY(closed);
    QVERIFY(!window.isVisible());
}

void VersionWindowTest::centredOnItsParentAtEveryShowing() {
    QWidget mainWindow;
    mainWindow.setGeometry(40, 30, 500, 400);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    VersionWindow window(&mainWindow);

    // The parent moves between two showings of one window, so a position worked out only once
    // would fail in the second round.
    for (const QPoint& place : {QPoint(40, 30), QPoint(260, 170)}) {
        mainWindow.move(place);
        QPoint centre;
        OnNextModal([&](QWidget* modal) { centre = modal->frameGeometry().center(); });
        window.ShowModal();
        const QPoint expected = mainWindow.frameGeometry().center();
        // The distances across and down are added: 2 and 2 pass, 3 and 2 do not.
        QVERIFY2((centre - expected).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("centre %1,%2, parent's %3,%4")
                                .arg(centre.x())
                                .arg(centre.y())
                                .arg(expected.x())
                                .arg(expected.y())));
    }
}

void VersionWindowTest::linkOpensTheAddressAndTheWindowStaysOpen() {
    VersionWindow window;
    bool stayedOpen = false;
    OnNextModal([&](QWidget* modal) {
        QTest::mouseClick(Control(modal, "homepageLink"), Qt::LeftButton);
        // Being the active modal widget shows that the window is still modal and that no other
        // modal window has come up over it.
        stayedOpen = modal->isVisible() && QApplication::activeModalWidget() == modal;
    });
    window.ShowModal();

    QVERIFY(stayedOpen);
    // A wrong count ends the test here, so front() is never called on an empty vector.
    QCOMPARE(opened.size(), size_t(1));
    QCOMPARE(opened.front(), QUrl(QStringLiteral("https://zelkat.example.org/")));
}

void VersionWindowTest::handPointerStaysOverControlsUntilTheBackground() {
    VersionWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint background = Background(&window);
    QVERIFY(background != QPoint(-1, -1));
    QLabel* link = Control(&window, "homepageLink");

    QVERIFY(QApplication::overrideCursor() == nullptr);
    // The link comes first because it brings the hand; the loop below checks that the other
    // controls keep it, not that they set it.
    MoveOver(link);
    QVERIFY(PointerIsHand());

    for (const char* name :
         {"productLabel", "versionLabel", "descriptionLabel", "iconLabel", "okButton"}) {
        QWidget* control = Control<QWidget>(&window, name);
        MoveOver(control);
        QVERIFY2(PointerIsHand(), name);
        MoveOver(control, control->rect().center(), Qt::LeftButton);  // dragging over it
        QVERIFY2(PointerIsHand(), name);
    }

    // However often the link is crossed, the background brings the default back.
    for (int i = 0; i < 3; ++i) MoveOver(link, QPoint(2 + i, 2));
    // Override cursors stack. Had each of the three crossings pushed a hand and this move taken
    // off just one, two would remain and the next check would fail.
    MoveOver(&window, background);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    MoveOver(&window, background);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(opened.empty());
}

void VersionWindowTest::closingTakesTheHandPointerAway() {
    // A pointer set by someone else before the window opened stays theirs.
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    VersionWindow window;
    // Starts as a shape that is not expected, so a callback that never ran fails the comparison
    // below.
    Qt::CursorShape overLink = Qt::ArrowCursor;
    OnNextModal([&](QWidget* modal) {
        MoveOver(Control(modal, "homepageLink"));
        // The wait cursor set above is on the stack, so there is an override cursor to read even
        // if the link adds none.
        overLink = QApplication::overrideCursor()->shape();
        QTest::mouseClick(Control<QPushButton>(modal, "okButton"), Qt::LeftButton);
    });
    window.ShowModal();

    QCOMPARE(overLink, Qt::PointingHandCursor);
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Takes off the test's own wait cursor. The stack must then be empty, which shows that the
    // window left no hand lying beneath it.
    QApplication::restoreOverrideCursor();
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// Supplies main(), which creates the application and runs the slots. The .moc include is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(VersionWindowTest)
#include "VersionWindow_test.moc"
