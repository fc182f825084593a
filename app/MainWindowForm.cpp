// The form of the main window: its menu, its controls and their places.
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

#include "app/JapaneseFont.h"
#include "app/MainWindow.h"

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

void MainWindow::BuildMenu() {
    menuBar()->setObjectName(QStringLiteral("menuBar"));
    mainMenu = menuBar()->addMenu(Text("メイン(&M)"));
    mainMenu->setObjectName(QStringLiteral("mainMenu"));
    chooseFolderAction = mainMenu->addAction(Text("HTML目次生成(&R)"));
    chooseFolderAction->setObjectName(QStringLiteral("chooseFolderAction"));
    stopAction = mainMenu->addAction(Text("中断(&S)"));
    stopAction->setObjectName(QStringLiteral("stopAction"));
    stopAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    stopAction->setEnabled(false);
    quitAction = mainMenu->addAction(Text("終了(&X)"));
    quitAction->setObjectName(QStringLiteral("quitAction"));
    helpMenu = menuBar()->addMenu(Text("情報(&H)"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    versionAction = helpMenu->addAction(Text("ﾊﾞｰｼﾞｮﾝ情報(&V)"));
    versionAction->setObjectName(QStringLiteral("versionAction"));

    connect(chooseFolderAction, &QAction::triggered, this, &MainWindow::ChooseFolder);
    connect(stopAction, &QAction::triggered, this, &MainWindow::StopCommand);
    connect(quitAction, &QAction::triggered, this, &MainWindow::close);
    connect(versionAction, &QAction::triggered, this, &MainWindow::ShowVersion);
}

void MainWindow::BuildForm() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    statusLabel = new QLabel(
        Text("この画面に目次を作りたい任意のフォルダをドラッグ＆ドロップしてください"), client);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setTextFormat(Qt::PlainText);
    statusLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    statusLabel->setWordWrap(true);
    statusLabel->setGeometry(16, 8, 201, 41);

    htmlOnlyBox = new QCheckBox(Text("HTMLファイルのみを目次化"), client);
    htmlOnlyBox->setObjectName(QStringLiteral("htmlOnlyBox"));
    htmlOnlyBox->setChecked(true);
    htmlOnlyBox->setFocusPolicy(Qt::ClickFocus);  // clickable, but not a tab stop
    htmlOnlyBox->setToolTip(Text(".html/.htm/.shtmlのみを目次対象とする場合はチェックする"));
    htmlOnlyBox->setGeometry(40, 48, 161, 17);

    layoutGroup = new QGroupBox(Text("生成するHTML目次の形式"), client);
    layoutGroup->setObjectName(QStringLiteral("layoutGroup"));
    layoutGroup->setToolTip(
        Text("「横出力」時の項目間の区切り文字を指定できる。（指定無しの時は半角スペース扱い）"));
    layoutGroup->setGeometry(8, 72, 217, 73);
    const char* const items[3] = {"縦出力（階層をインデントしない）",
                                  "縦出力(階層をインデントする)", "横出力[区切りを指定可能→]"};
    for (int index = 0; index < 3; ++index) {
        layoutItems[index] = new QRadioButton(Text(items[index]), layoutGroup);
        layoutItems[index]->setObjectName(QStringLiteral("layoutItem%1").arg(index));
        layoutItems[index]->setGeometry(8, 14 + 18 * index, 201, 18);
    }
    layoutItems[0]->setChecked(true);

    // Lies over the group, right of the third item's arrow.
    separatorEdit = new QLineEdit(client);
    separatorEdit->setObjectName(QStringLiteral("separatorEdit"));
    QFont bold = JapaneseFont(11);
    bold.setBold(true);
    separatorEdit->setFont(bold);
    QPalette aqua = separatorEdit->palette();
    aqua.setColor(QPalette::Base, QColor(0x00, 0xFF, 0xFF));
    separatorEdit->setPalette(aqua);
    separatorEdit->setAcceptDrops(false);  // a dropped folder is for the window
    separatorEdit->setGeometry(184, 121, 33, 19);
    separatorEdit->raise();

    setTabOrder(layoutItems[0], layoutItems[1]);
    setTabOrder(layoutItems[1], layoutItems[2]);
    setTabOrder(layoutItems[2], htmlOnlyBox);
    setTabOrder(htmlOnlyBox, separatorEdit);

    FitTextsToFont(client);
    move(315, 254);
}

void MainWindow::FitTextsToFont(QWidget* client) {
    // The form is laid out for one font and one style; with others, a text
    // can be wider than its control, and the group's caption can take more
    // room above the items. Controls grow to the right (the separator box
    // moves right of the third item's text), and the window only grows when
    // that would leave its frame.
    int clientWidth = 233;
    int clientHeight = 151;
    const int checkWidth = std::max(htmlOnlyBox->width(), htmlOnlyBox->sizeHint().width());
    htmlOnlyBox->resize(checkWidth, htmlOnlyBox->height());
    clientWidth = std::max(clientWidth, htmlOnlyBox->x() + checkWidth + 8);

    // The items share the group's room below its caption evenly.
    const int itemHeight = QFontMetrics(layoutGroup->font()).height() + 4;
    const QRect room = layoutGroup->contentsRect();
    const int lacking = std::max(0, 3 * itemHeight - room.height());
    layoutGroup->resize(layoutGroup->width(), layoutGroup->height() + lacking);
    clientHeight += lacking;
    const int step = (room.height() + lacking) / 3;
    int itemWidth = 0;
    for (QRadioButton* item : layoutItems)
        itemWidth = std::max(itemWidth, item->sizeHint().width());
    for (int index = 0; index < 3; ++index)
        layoutItems[index]->setGeometry(layoutItems[index]->x(), room.top() + index * step,
                                        layoutItems[index]->width(), step);

    // The separator box: right of the third item's text, level with it.
    QRadioButton* third = layoutItems[2];
    const int editX =
        std::max(separatorEdit->x(), layoutGroup->x() + third->x() + third->sizeHint().width());
    const int editY =
        layoutGroup->y() + third->y() + (third->height() - separatorEdit->height()) / 2;
    separatorEdit->move(editX, editY);
    // The box stays inside the group's frame, and every item inside the group.
    const int groupRight =
        std::max({layoutGroup->x() + layoutGroup->width(), editX + separatorEdit->width() + 4,
                  layoutGroup->x() + third->x() + itemWidth + 4});
    layoutGroup->resize(groupRight - layoutGroup->x(), layoutGroup->height());
    for (QRadioButton* item : layoutItems)
        item->resize(std::max(item->width(), layoutGroup->width() - 2 * item->x()), item->height());
    clientWidth = std::max(clientWidth, groupRight + 8);

    client->setFixedSize(clientWidth, clientHeight);
    setFixedSize(clientWidth, clientHeight + menuBar()->sizeHint().height());
}
