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
#include "app/fMain.h"

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

void TfrmMain::BuildMenu() {
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    mnuMenu = menuBar()->addMenu(Text("メイン(&M)"));
    mnuMenu->setObjectName(QStringLiteral("mnuMenu"));
    mnuReadFolder = mnuMenu->addAction(Text("HTML目次生成(&R)"));
    mnuReadFolder->setObjectName(QStringLiteral("mnuReadFolder"));
    mnuSuspend = mnuMenu->addAction(Text("中断(&S)"));
    mnuSuspend->setObjectName(QStringLiteral("mnuSuspend"));
    mnuSuspend->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuSuspend->setEnabled(false);
    menuExit = mnuMenu->addAction(Text("終了(&X)"));
    menuExit->setObjectName(QStringLiteral("menuExit"));
    mnuHelp = menuBar()->addMenu(Text("情報(&H)"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuAbout = mnuHelp->addAction(Text("ﾊﾞｰｼﾞｮﾝ情報(&V)"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));

    connect(mnuReadFolder, &QAction::triggered, this, &TfrmMain::mnuReadFolderClick);
    connect(mnuSuspend, &QAction::triggered, this, &TfrmMain::mnuSuspendClick);
    connect(menuExit, &QAction::triggered, this, &TfrmMain::menuExitClick);
    connect(mnuAbout, &QAction::triggered, this, &TfrmMain::mnuAboutClick);
}

void TfrmMain::BuildForm() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    lblStat = new QLabel(
        Text("この画面に目次を作りたい任意のフォルダをドラッグ＆ドロップしてください"), client);
    lblStat->setObjectName(QStringLiteral("lblStat"));
    lblStat->setTextFormat(Qt::PlainText);
    lblStat->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblStat->setWordWrap(true);
    lblStat->setGeometry(16, 8, 201, 41);

    chkIsHtmlOnly = new QCheckBox(Text("HTMLファイルのみを目次化"), client);
    chkIsHtmlOnly->setObjectName(QStringLiteral("chkIsHtmlOnly"));
    chkIsHtmlOnly->setChecked(true);
    chkIsHtmlOnly->setFocusPolicy(Qt::ClickFocus);  // clickable, but not a tab stop
    chkIsHtmlOnly->setToolTip(Text(".html/.htm/.shtmlのみを目次対象とする場合はチェックする"));
    chkIsHtmlOnly->setGeometry(40, 48, 161, 17);

    RadioGroup1 = new QGroupBox(Text("生成するHTML目次の形式"), client);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setToolTip(
        Text("「横出力」時の項目間の区切り文字を指定できる。（指定無しの時は半角スペース扱い）"));
    RadioGroup1->setGeometry(8, 72, 217, 73);
    const char* const items[3] = {"縦出力（階層をインデントしない）",
                                  "縦出力(階層をインデントする)", "横出力[区切りを指定可能→]"};
    for (int index = 0; index < 3; ++index) {
        radioItems[index] = new QRadioButton(Text(items[index]), RadioGroup1);
        radioItems[index]->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(index));
        radioItems[index]->setGeometry(8, 14 + 18 * index, 201, 18);
    }
    radioItems[0]->setChecked(true);

    // Lies over the group, right of the third item's arrow.
    edtSeparater = new QLineEdit(client);
    edtSeparater->setObjectName(QStringLiteral("edtSeparater"));
    QFont bold = JapaneseFont(11);
    bold.setBold(true);
    edtSeparater->setFont(bold);
    QPalette aqua = edtSeparater->palette();
    aqua.setColor(QPalette::Base, QColor(0x00, 0xFF, 0xFF));
    edtSeparater->setPalette(aqua);
    edtSeparater->setAcceptDrops(false);  // a dropped folder is for the window
    edtSeparater->setGeometry(184, 121, 33, 19);
    edtSeparater->raise();

    setTabOrder(radioItems[0], radioItems[1]);
    setTabOrder(radioItems[1], radioItems[2]);
    setTabOrder(radioItems[2], chkIsHtmlOnly);
    setTabOrder(chkIsHtmlOnly, edtSeparater);

    FitTextsToFont(client);
    move(315, 254);
}

void TfrmMain::FitTextsToFont(QWidget* client) {
    // The form is laid out for one font and one style; with others, a text
    // can be wider than its control, and the group's caption can take more
    // room above the items. Controls grow to the right (the separator box
    // moves right of the third item's text), and the window only grows when
    // that would leave its frame.
    int clientWidth = 233;
    int clientHeight = 151;
    const int checkWidth = std::max(chkIsHtmlOnly->width(), chkIsHtmlOnly->sizeHint().width());
    chkIsHtmlOnly->resize(checkWidth, chkIsHtmlOnly->height());
    clientWidth = std::max(clientWidth, chkIsHtmlOnly->x() + checkWidth + 8);

    // The items share the group's room below its caption evenly.
    const int itemHeight = QFontMetrics(RadioGroup1->font()).height() + 4;
    const QRect room = RadioGroup1->contentsRect();
    const int lacking = std::max(0, 3 * itemHeight - room.height());
    RadioGroup1->resize(RadioGroup1->width(), RadioGroup1->height() + lacking);
    clientHeight += lacking;
    const int step = (room.height() + lacking) / 3;
    int itemWidth = 0;
    for (QRadioButton* item : radioItems) itemWidth = std::max(itemWidth, item->sizeHint().width());
    for (int index = 0; index < 3; ++index)
        radioItems[index]->setGeometry(radioItems[index]->x(), room.top() + index * step,
                                       radioItems[index]->width(), step);

    // The separator box: right of the third item's text, level with it.
    QRadioButton* third = radioItems[2];
    const int editX =
        std::max(edtSeparater->x(), RadioGroup1->x() + third->x() + third->sizeHint().width());
    const int editY =
        RadioGroup1->y() + third->y() + (third->height() - edtSeparater->height()) / 2;
    edtSeparater->move(editX, editY);
    // The box stays inside the group's frame, and every item inside the group.
    const int groupRight =
        std::max({RadioGroup1->x() + RadioGroup1->width(), editX + edtSeparater->width() + 4,
                  RadioGroup1->x() + third->x() + itemWidth + 4});
    RadioGroup1->resize(groupRight - RadioGroup1->x(), RadioGroup1->height());
    for (QRadioButton* item : radioItems)
        item->resize(std::max(item->width(), RadioGroup1->width() - 2 * item->x()), item->height());
    clientWidth = std::max(clientWidth, groupRight + 8);

    client->setFixedSize(clientWidth, clientHeight);
    setFixedSize(clientWidth, clientHeight + menuBar()->sizeHint().height());
}
