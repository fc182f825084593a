#include "qt/VersionWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "qt/AccessEvents.h"
#include "qt/DesktopServices.h"
#include "qt/FormControl.h"
#include "qt/JapaneseFont.h"
#include "qt/LinkColour.h"
#include "qt/ProgramIcon.h"
#include "window/VersionForm.h"

namespace {

using VersionForm::Control;
using VersionForm::kClientHeight;
using VersionForm::kClientWidth;
using VersionForm::kRightMargin;

QRect Place(Control control) {
    const FormTable::Rect& place = VersionForm::SpecOf(control).place;
    return QRect(place.x, place.y, place.width, place.height);
}

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

QString HomePage() { return Text(VersionForm::kHomepage); }

// `text` with a word joiner between its characters: a line never breaks
// inside it (an address would otherwise break after "https://").
QString Unbroken(const QString& text) {
    QString joined = text.left(1);
    for (int index = 1; index < text.size(); ++index)
        joined += (text.at(index).isLowSurrogate() ? QString() : QChar(0x2060)) + text.at(index);
    return joined;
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

}  // namespace

VersionWindow::VersionWindow(QWidget* parent) : QDialog(parent) { BuildWindow(); }

VersionWindow::~VersionWindow() { TearDown(); }

int VersionWindow::ShowModal() {
    CentreOnParent();
    return exec();
}

void VersionWindow::CentreOnParent() {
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

void VersionWindow::BuildWindow() {
    BuildForm();
    PlaceControls();
}

void VersionWindow::TearDown() { RestoreCursor(); }

void VersionWindow::BuildForm() {
    setObjectName(QStringLiteral("versionWindow"));
    setWindowTitle(Text(VersionForm::kTitle));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(ProgramIcon());
    const QString windowFamily = JapaneseFamily({"ＭＳ Ｐゴシック", "MS PGothic", "MS UI Gothic"});
    const QString labelFamily = JapaneseFamily({"MS UI Gothic", "ＭＳ Ｐゴシック", "MS PGothic"});
    setFont(MakeFont(windowFamily, 12, false));
    // Mouse moves over the bare background arrive without a button pressed.
    setMouseTracking(true);

    QWidget* controls[VersionForm::kControlCount];
    for (int index = 0; index < VersionForm::kControlCount; ++index)
        controls[index] = MakeControl(VersionForm::SpecOf(static_cast<Control>(index)), this);
    auto label = [&](Control control) {
        return static_cast<QLabel*>(controls[static_cast<int>(control)]);
    };
    iconLabel = label(Control::Icon);
    productLabel = label(Control::Product);
    versionLabel = label(Control::Version);
    homepageLink = label(Control::HomepageLink);
    descriptionLabel = label(Control::Description);
    okButton = static_cast<QPushButton*>(controls[static_cast<int>(Control::OkButton)]);
    const std::vector<Control> order = VersionForm::TabOrder();
    for (std::size_t index = 1; index < order.size(); ++index)
        setTabOrder(controls[static_cast<int>(order[index - 1])],
                    controls[static_cast<int>(order[index])]);

    productLabel->setFont(MakeFont(labelFamily, 13, true));
    versionLabel->setFont(MakeFont(labelFamily, 12, true));
    connect(okButton, &QPushButton::clicked, this, &VersionWindow::OnOk);
    iconLabel->setPixmap(ProgramIcon().pixmap(Place(Control::Icon).size(), devicePixelRatioF()));
    descriptionLabel->setFont(font());
    descriptionLabel->setWordWrap(true);
    descriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    descriptionLabel->setAutoFillBackground(true);

    QFont linkFont = MakeFont(labelFamily, 12, false);
    linkFont.setUnderline(true);
    homepageLink->setFont(linkFont);
    homepageLink->setText(Text(VersionForm::kNoticeBeforeAddress) + Unbroken(HomePage()) +
                          Text(VersionForm::kNoticeAfterAddress));
    homepageLink->setWordWrap(true);
    homepageLink->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette linkPalette = homepageLink->palette();
    linkPalette.setColor(QPalette::WindowText, ReadableLinkColour(linkPalette));
    homepageLink->setPalette(linkPalette);
    // Reached with Tab after OK (a tab stop of the form); Enter or Space opens it.
    homepageLink->setContentsMargins(1, 1, 1, 1);
    homepageLink->setMouseTracking(true);
    homepageLink->installEventFilter(this);
    ShowLabelAs(homepageLink, QAccessible::Link);

    // The other controls keep the pointer as it is: their mouse moves must
    // not reach the window's background handler.
    for (QWidget* passive :
         {static_cast<QWidget*>(productLabel), static_cast<QWidget*>(versionLabel),
          static_cast<QWidget*>(descriptionLabel), static_cast<QWidget*>(iconLabel),
          static_cast<QWidget*>(okButton)}) {
        passive->setAttribute(Qt::WA_NoMousePropagation);
    }
}

void VersionWindow::PlaceControls() {
    const QRect iconBox = Place(Control::Icon);
    const QPoint productAt = Place(Control::Product).topLeft();
    const QPoint versionAt = Place(Control::Version).topLeft();
    const QRect linkBox = Place(Control::HomepageLink);
    const QRect descriptionBox = Place(Control::Description);
    const QRect okBox = Place(Control::OkButton);
    iconLabel->setGeometry(iconBox);
    productLabel->move(productAt);
    productLabel->adjustSize();
    versionLabel->move(versionAt);
    versionLabel->adjustSize();

    // The notice wraps at words; a word wider than the label (a long address)
    // widens it, and more lines than fit make it taller. Whatever lies below
    // moves down by as much, and the window grows with it.
    const int linkWidth =
        qMax(linkBox.width(),
             WrappedTextWidth(homepageLink->text(), homepageLink->font(), linkBox.width() - 2) + 2);
    const int linkHeight = qMax(linkBox.height(), homepageLink->heightForWidth(linkWidth));
    homepageLink->setGeometry(linkBox.x(), linkBox.y(), linkWidth, linkHeight);
    int shift = linkHeight - linkBox.height();

    const int descriptionHeight =
        qMax(descriptionBox.height(), descriptionLabel->heightForWidth(descriptionBox.width()));
    descriptionLabel->setGeometry(descriptionBox.x(), descriptionBox.y() + shift,
                                  descriptionBox.width(), descriptionHeight);
    shift += descriptionHeight - descriptionBox.height();

    const int clientWidth = std::max({kClientWidth, linkBox.x() + linkWidth + kRightMargin,
                                      productLabel->geometry().right() + 1 + kRightMargin,
                                      versionLabel->geometry().right() + 1 + kRightMargin});
    const int widen = clientWidth - kClientWidth;
    // The button as tall and wide as its style and font need, the window
    // as tall as the button needs.
    const QSize button = okButton->sizeHint().expandedTo(okBox.size());
    const int buttonRight = okBox.right() + widen;
    okButton->setGeometry(buttonRight + 1 - button.width(), okBox.y() + shift, button.width(),
                          button.height());
    const int bottomMargin = kClientHeight - (okBox.y() + okBox.height());
    setFixedSize(clientWidth,
                 std::max(kClientHeight + shift, okButton->geometry().bottom() + 1 + bottomMargin));
}

bool VersionWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != homepageLink) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseMove:
            ShowHandOverLink();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)
                return QDialog::eventFilter(watched, event);
            OpenHomepage();
            return true;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            // A frame in the margin kept for it shows where the keyboard is.
            const bool in = event->type() == QEvent::FocusIn;
            homepageLink->setFrameShape(in ? QFrame::Box : QFrame::NoFrame);
            homepageLink->setContentsMargins(QMargins() + (in ? 0 : 1));
            return QDialog::eventFilter(watched, event);
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton &&
                homepageLink->rect().contains(mouse->position().toPoint())) {
                OpenHomepage();
            }
            return true;
        }
        default:
            return QDialog::eventFilter(watched, event);
    }
}

void VersionWindow::mouseMoveEvent(QMouseEvent* event) {
    ShowPlainPointer();
    event->accept();
}

void VersionWindow::hideEvent(QHideEvent* event) {
    // The hand is the application's pointer: it must not outlive the window.
    RestoreCursor();
    QDialog::hideEvent(event);
}

void VersionWindow::OnOk() { accept(); }

void VersionWindow::OpenHomepage() {
    // A failure to open the page is not reported; the window stays open.
    const QUrl address(HomePage());
    const QString scheme = address.scheme();
    if (!address.isValid() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        return;
    }
    DesktopServices::OpenUrl(address);
}

void VersionWindow::ShowHandOverLink() {
    // One entry of ours on the cursor stack at most, however many moves come.
    if (handCursorSet) return;
    QApplication::setOverrideCursor(QCursor(Qt::PointingHandCursor));
    handCursorSet = true;
}

void VersionWindow::ShowPlainPointer() { RestoreCursor(); }

void VersionWindow::RestoreCursor() {
    if (!handCursorSet) return;
    QApplication::restoreOverrideCursor();
    handCursorSet = false;
}
