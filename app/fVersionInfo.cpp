#include "app/fVersionInfo.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTextLayout>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "app/DesktopServices.h"
#include "app/ProgramIcon.h"

TfrmVersionInfo* frmVersionInfo = nullptr;

namespace {

// The form as designed, in pixels; PlaceControls only grows it when a text
// (the copyright notice is a build setting) would otherwise be cut.
constexpr int kClientWidth = 304;
constexpr int kClientHeight = 189;
constexpr QRect kImage1(8, 16, 64, 64);
constexpr QPoint kLabel1(88, 16);
constexpr QPoint kLabel2(88, 40);
constexpr QRect kLabel4(88, 64, 185, 25);
constexpr QRect kLabel3(32, 104, 257, 41);
constexpr QRect kBtnOK(224, 160, 75, 25);
constexpr int kRightMargin = 8;

QString HomePage() { return QString::fromUtf8(ZELKAT_HOMEPAGE); }

// The first installed of `preferred`, else a common Japanese font, else any
// font that covers Japanese; empty (the application font) when there is none.
QString JapaneseFamily(std::initializer_list<const char*> preferred) {
    const QStringList installed = QFontDatabase::families();
    auto firstInstalled = [&installed](std::initializer_list<const char*> names) {
        for (const char* name : names) {
            const QString family = QString::fromUtf8(name);
            if (installed.contains(family, Qt::CaseInsensitive)) return family;
        }
        return QString();
    };
    QString family = firstInstalled(preferred);
    if (family.isEmpty()) {
        family = firstInstalled({"IPAPGothic", "IPA Pゴシック", "Noto Sans CJK JP", "VL PGothic",
                                 "TakaoPGothic", "IPAGothic", "Noto Sans JP", "VL Gothic",
                                 "Source Han Sans JP"});
    }
    if (family.isEmpty()) {
        const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
        if (!japanese.isEmpty()) family = japanese.first();
    }
    return family;
}

QFont MakeFont(const QString& family, int pixelSize, bool bold) {
    QFont font;
    if (!family.isEmpty()) font.setFamily(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The width that `text` takes when wrapped at words into lines of `width`:
// more than `width` when a single word does not fit on a line.
int WrappedTextWidth(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return static_cast<int>(std::ceil(widest));
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    return label;
}

}  // namespace

TfrmVersionInfo::TfrmVersionInfo(QWidget* parent) : QDialog(parent) { FormCreate(); }

TfrmVersionInfo::~TfrmVersionInfo() { FormDestroy(); }

int TfrmVersionInfo::ShowModal() {
    CentreOnParent();
    return exec();
}

void TfrmVersionInfo::CentreOnParent() {
    QWidget* over = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (over == nullptr || !over->isVisible()) {
        adjustPosition(over);  // the middle of the screen
        return;
    }
    // Frames count: the window's frame is centred on its parent's. Before its
    // first showing the window has no frame yet; its parent's stands in.
    auto frameOf = [](const QWidget* window) {
        const QRect outer = window->frameGeometry();
        const QRect inner = window->geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    };
    const QMargins ownFrame = frameOf(this);
    const QMargins frame = ownFrame.isNull() ? frameOf(over) : ownFrame;
    const QSize outerSize = size().grownBy(frame);
    const QRect target(
        over->frameGeometry().center() - QPoint(outerSize.width() / 2, outerSize.height() / 2),
        outerSize);
    QPoint topLeft = target.topLeft();
    if (const QScreen* screen = over->screen()) {
        // Kept on the screen, title bar first.
        const QRect desk = screen->availableGeometry();
        topLeft.setX(qMax(desk.left(), qMin(topLeft.x(), desk.right() + 1 - outerSize.width())));
        topLeft.setY(qMax(desk.top(), qMin(topLeft.y(), desk.bottom() + 1 - outerSize.height())));
    }
    move(topLeft);
}

void TfrmVersionInfo::FormCreate() {
    BuildForm();
    PlaceControls();
}

void TfrmVersionInfo::FormDestroy() { RestoreCursor(); }

void TfrmVersionInfo::BuildForm() {
    setObjectName(QStringLiteral("frmVersionInfo"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(ProgramIcon());
    const QString windowFamily = JapaneseFamily({"ＭＳ Ｐゴシック", "MS PGothic", "MS UI Gothic"});
    const QString labelFamily = JapaneseFamily({"MS UI Gothic", "ＭＳ Ｐゴシック", "MS PGothic"});
    setFont(MakeFont(windowFamily, 12, false));
    // Mouse moves over the bare background arrive without a button pressed.
    setMouseTracking(true);

    Label1 = MakeLabel(this, "Label1", QStringLiteral("Zelkat"), MakeFont(labelFamily, 13, true));
    Label2 = MakeLabel(this, "Label2", QStringLiteral("version 1.01 (2009/07/08)"),
                       MakeFont(labelFamily, 12, true));

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TfrmVersionInfo::btnOKClick);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(ProgramIcon().pixmap(kImage1.size(), devicePixelRatioF()));

    Label3 = MakeLabel(this, "Label3",
                       QStringLiteral("既存のHTMLファイルやその他ファイルから簡単にリンク付きの"
                                      "目次HTMLファイルを生成するツール"),
                       font());
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3->setAutoFillBackground(true);

    QFont linkFont = MakeFont(labelFamily, 12, false);
    linkFont.setUnderline(true);
    Label4 = MakeLabel(this, "Label4",
                       QString::fromUtf8(ZELKAT_COPYRIGHT) + QStringLiteral("　(") + HomePage() +
                           QStringLiteral(")"),
                       linkFont);
    Label4->setWordWrap(true);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette linkPalette = Label4->palette();
    linkPalette.setColor(QPalette::WindowText, Qt::blue);
    Label4->setPalette(linkPalette);
    Label4->setMouseTracking(true);
    Label4->installEventFilter(this);

    // The other controls keep the pointer as it is: their mouse moves must
    // not reach the window's background handler.
    for (QWidget* passive : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2),
                             static_cast<QWidget*>(Label3), static_cast<QWidget*>(Image1),
                             static_cast<QWidget*>(btnOK)}) {
        passive->setAttribute(Qt::WA_NoMousePropagation);
    }
}

void TfrmVersionInfo::PlaceControls() {
    Image1->setGeometry(kImage1);
    Label1->move(kLabel1);
    Label1->adjustSize();
    Label2->move(kLabel2);
    Label2->adjustSize();

    // The notice wraps at words; a word wider than the label (a long address)
    // widens it, and more lines than fit make it taller. Whatever lies below
    // moves down by as much, and the window grows with it.
    const int width4 =
        qMax(kLabel4.width(), WrappedTextWidth(Label4->text(), Label4->font(), kLabel4.width()));
    const int height4 = qMax(kLabel4.height(), Label4->heightForWidth(width4));
    Label4->setGeometry(kLabel4.x(), kLabel4.y(), width4, height4);
    int shift = height4 - kLabel4.height();

    const int height3 = qMax(kLabel3.height(), Label3->heightForWidth(kLabel3.width()));
    Label3->setGeometry(kLabel3.x(), kLabel3.y() + shift, kLabel3.width(), height3);
    shift += height3 - kLabel3.height();

    const int clientWidth = std::max({kClientWidth, kLabel4.x() + width4 + kRightMargin,
                                      Label1->geometry().right() + 1 + kRightMargin,
                                      Label2->geometry().right() + 1 + kRightMargin});
    const int widen = clientWidth - kClientWidth;
    btnOK->setGeometry(kBtnOK.x() + widen, kBtnOK.y() + shift, kBtnOK.width(),
                       qMax(kBtnOK.height(), btnOK->sizeHint().height()));
    setFixedSize(clientWidth, kClientHeight + shift);
}

bool TfrmVersionInfo::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Label4) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseMove:
            Label4MouseMove();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton &&
                Label4->rect().contains(mouse->position().toPoint())) {
                Label4Click();
            }
            return true;
        }
        default:
            return QDialog::eventFilter(watched, event);
    }
}

void TfrmVersionInfo::mouseMoveEvent(QMouseEvent* event) {
    FormMouseMove();
    event->accept();
}

void TfrmVersionInfo::hideEvent(QHideEvent* event) {
    // The hand is the application's pointer: it must not outlive the window.
    RestoreCursor();
    QDialog::hideEvent(event);
}

void TfrmVersionInfo::btnOKClick() { accept(); }

void TfrmVersionInfo::Label4Click() {
    // A failure to open the page is not reported; the window stays open.
    const QUrl address(HomePage());
    const QString scheme = address.scheme();
    if (!address.isValid() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        return;
    }
    DesktopServices::OpenUrl(address);
}

void TfrmVersionInfo::Label4MouseMove() {
    // One entry of ours on the cursor stack at most, however many moves come.
    if (handCursorSet) return;
    QApplication::setOverrideCursor(QCursor(Qt::PointingHandCursor));
    handCursorSet = true;
}

void TfrmVersionInfo::FormMouseMove() { RestoreCursor(); }

void TfrmVersionInfo::RestoreCursor() {
    if (!handCursorSet) return;
    QApplication::restoreOverrideCursor();
    handCursorSet = false;
}
