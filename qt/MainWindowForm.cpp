// The form of the main window in Qt widgets: its menu, its controls and
// their places, made from the tables of WindowForm.
#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <algorithm>

#include "qt/FormControl.h"
#include "qt/JapaneseFont.h"
#include "qt/MainWindow.h"

using WindowForm::Control;

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

void MainWindow::BuildMenu() {
    menuBar()->setObjectName(QStringLiteral("menuBar"));
    for (const WindowForm::Menu& row : WindowForm::kMenus) {
        QMenu* menu = menuBar()->addMenu(Text(row.text));
        menu->setObjectName(QString::fromLatin1(row.name));
        for (int index = 0; index < row.itemCount; ++index) {
            const WindowForm::MenuItem& item = row.items[index];
            QAction* action = menu->addAction(Text(item.text));
            action->setObjectName(QString::fromLatin1(item.name));
            if (item.controlKey != 0)
                action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(item.controlKey)));
            action->setEnabled(item.enabledWhileIdle);
            const WindowForm::Command command = item.command;
            connect(action, &QAction::triggered, this,
                    [this, command] { controller.CarryOut(command); });
            actions[static_cast<int>(command)] = action;
        }
    }
}

void MainWindow::DressControls() {
    // The labels: centred lines that wrap, shown as they are.
    for (QLabel* label : {statusLabel, reasonLabel}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
    }
    QFont bold = JapaneseFont(WindowForm::kSeparatorFontPixels);
    bold.setBold(true);
    separatorEdit->setFont(bold);
    QPalette background = separatorEdit->palette();
    const unsigned char* rgb = WindowForm::kSeparatorBackground;
    background.setColor(QPalette::Base, QColor(rgb[0], rgb[1], rgb[2]));
    // The text's colour goes with the fixed background, not the style.
    const unsigned char* ink = WindowForm::kSeparatorText;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        background.setColor(group, QPalette::Text, QColor(ink[0], ink[1], ink[2]));
    separatorEdit->setPalette(background);
    separatorEdit->setAcceptDrops(false);  // a dropped folder is for the window
}

void MainWindow::BuildForm() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    for (int index = 0; index < WindowForm::kControlCount; ++index) {
        const FormTable::Row& row = WindowForm::SpecOf(static_cast<Control>(index));
        // An item of the group: placed in the group's own coordinates.
        controls[index] = row.group == FormTable::kNoGroup
                              ? MakeControl(row, client)
                              : MakeControl(row, controls[row.group], controls[row.group]->pos());
    }
    layoutGroup = static_cast<QGroupBox*>(ControlWidget(Control::LayoutGroup));
    statusLabel = static_cast<QLabel*>(ControlWidget(Control::StatusLabel));
    reasonLabel = static_cast<QLabel*>(ControlWidget(Control::ReasonLabel));
    reasonLabel->hide();
    // Named as it shows at the start; then by the statuses announced.
    statusLabel->setAccessibleName(statusLabel->text());
    htmlOnlyBox = static_cast<QCheckBox*>(ControlWidget(Control::HtmlOnlyBox));
    separatorEdit = static_cast<QLineEdit*>(ControlWidget(Control::SeparatorEdit));
    DressControls();
    separatorEdit->raise();  // over the group, right of the last item's arrow

    const std::vector<Control> order = WindowForm::TabOrder();
    for (std::size_t index = 1; index < order.size(); ++index)
        setTabOrder(ControlWidget(order[index - 1]), ControlWidget(order[index]));

    FitTextsToFont(client);
    move(WindowForm::kLeft, WindowForm::kTop);
}

QRadioButton* MainWindow::LayoutItem(int layout) const {
    return static_cast<QRadioButton*>(ControlWidget(WindowForm::LayoutItem(layout)));
}

void MainWindow::FitTextsToFont(QWidget* client) {
    // The form is laid out for one font and one style; with others, a text
    // can be wider than its control, and the group's caption can take more
    // room above the items. Controls grow to the right (the separator box
    // moves right of the last item's text), and the window only grows when
    // that would leave its frame.
    int clientWidth = WindowForm::kClientWidth;
    int clientHeight = WindowForm::kClientHeight;
    // The reason takes the status label's lines below its first.
    const int lineHeight = QFontMetrics(statusLabel->font()).lineSpacing();
    reasonLabel->setGeometry(statusLabel->x(), statusLabel->y() + lineHeight, statusLabel->width(),
                             2 * lineHeight);
    const int checkWidth = std::max(htmlOnlyBox->width(), htmlOnlyBox->sizeHint().width());
    htmlOnlyBox->resize(checkWidth, htmlOnlyBox->height());
    clientWidth = std::max(clientWidth, htmlOnlyBox->x() + checkWidth + 8);

    // The items share the group's room below its caption evenly.
    const int itemHeight = QFontMetrics(layoutGroup->font()).height() + 4;
    const QRect room = layoutGroup->contentsRect();
    const int lacking = std::max(0, kLayoutCount * itemHeight - room.height());
    layoutGroup->resize(layoutGroup->width(), layoutGroup->height() + lacking);
    clientHeight += lacking;
    const int step = (room.height() + lacking) / kLayoutCount;
    int itemWidth = 0;
    for (int index = 0; index < kLayoutCount; ++index) {
        QRadioButton* item = LayoutItem(index);
        itemWidth = std::max(itemWidth, item->sizeHint().width());
        item->setGeometry(item->x(), room.top() + index * step, item->width(), step);
    }

    // The separator box: right of the last item's text, level with it.
    QRadioButton* last = LayoutItem(kLayoutCount - 1);
    const int editX =
        std::max(separatorEdit->x(), layoutGroup->x() + last->x() + last->sizeHint().width());
    const int editY = layoutGroup->y() + last->y() + (last->height() - separatorEdit->height()) / 2;
    separatorEdit->move(editX, editY);
    // The box stays inside the group's frame, and every item inside the group.
    const int groupRight =
        std::max({layoutGroup->x() + layoutGroup->width(), editX + separatorEdit->width() + 4,
                  layoutGroup->x() + last->x() + itemWidth + 4});
    layoutGroup->resize(groupRight - layoutGroup->x(), layoutGroup->height());
    for (int index = 0; index < kLayoutCount; ++index) {
        QRadioButton* item = LayoutItem(index);
        item->resize(std::max(item->width(), layoutGroup->width() - 2 * item->x()), item->height());
    }
    clientWidth = std::max(clientWidth, groupRight + 8);

    client->setFixedSize(clientWidth, clientHeight);
    setFixedSize(clientWidth, clientHeight + menuBar()->sizeHint().height());
}
