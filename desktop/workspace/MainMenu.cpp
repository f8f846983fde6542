/*
 * Builds the main menu bar from constant tables: each Menu becomes a top-level menu and each Item
 * an action named, captioned and given a shortcut from its row. A caption of - makes a separator,
 * and the Period1 row becomes a submenu of the kPeriods items in one exclusive group. Every action
 * except the separators is returned in a hash keyed by object name, which the caller uses to
 * connect handlers and to reach the period group and submenu. A few items get check states and a
 * status tip once all menus exist.
 */
#include "MainMenu.h"

#include "DeviceTable.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace {
struct Item {
    const char* name;    // object name; "-" for a separator
    const char* caption; // UTF-8
    const char* shortcut;
};

struct Menu {
    const char* caption;
    std::initializer_list<Item> items;
};

const Menu kMenus[] = {
    {"فایل",
     {
         {"Open1", "باز کردن فایل ", "Ctrl+O"},
         {"SaveasBitmap1", "ذخیره به صورت عکس ", ""},
         {"SaveAsTextFile1", "ذخیره به صورت متن ", ""},
         {"Print1", "چاپ", "Ctrl+P"},
         {"N1", "-", ""},
         {"Exit1", "خروج", "Ctrl+X"},
     }},
    {"ارتباط با دستگاه ",
     {
         {"AllData1", "خواندن اطلاعات از دستگاه ", ""},
         {"Erasealldata1", "پاک کردن  داده های دستگاه", ""},
         {"ExtendedConfig1", " پیکربندی و تست", ""},
         {"N2", "نمایش تنظیمات هشدار", ""},
         {"Showreadingreport1", "نمایش جزییات  ارتباط ", ""},
         {"N6", "نمایش پیامها", ""},
         {"sms1", "پیکربندی سیستم سیم کارت", ""},
     }},
    {"تنظیمات نمایش ",
     {
         {"LastMonth1", "ماه قبل", "F2"},
         {"NextMonth1", "ماه بعد", "F3"},
         {"N4", "-", ""},
         {"BackSen", "سنسور قبلی", "F4"},
         {"NextSen", "سنسور بعدی", "F5"},
         {"N3", "-", ""},
         {"Period1", "دوره نمونه برداری", ""}, // submenu, filled below
         {"ShowMinMax1", "نمایش حد اقل و حد اکثر روزانه ", ""},
         {"ShowMeanSD1", "نمایش  میانگین و انحراف معیار ", ""},
     }},
    {"افزودن",
     {
         {"EditComment1", "افزودن سربرگ", ""},
         {"backimage1", "افزودن پس زمینه ", ""},
         {"AddComment1", "افزودن توضیحات", ""},
     }},
    {"راهنما",
     {
         {"About1", "درباره ما", "F1"},
         {"site1", "وب سایت سازنده", ""},
         {"pdfHelp", "مشاهده فایل راهنما", ""},
         {"openfolder1", "مشاهده محل نصب برنامه", ""},
         {"mailto1", "ارسال اطلاعات به شرکت برای عیب یابی", ""},
     }},
};

// The rows of the Period1 submenu; the main window gives each one its hour count by object name.
const Item kPeriods[] = {
    {"Avrage1hour1", "یک ساعت ", ""},     {"Avrage3Hour1", "سه ساعت", ""}, {"Avrage6Hour1", "شش ساعت", ""},
    {"Avrage12Hour1", "دوازده ساعت", ""}, {"Avrage1day", "یک روز", ""},
};

QAction* addItem(QMenu* menu, const Item& item, QHash<QString, QAction*>& actions) {
    QAction* action = menu->addAction(QString::fromUtf8(item.caption));
    action->setObjectName(QLatin1String(item.name));
    // An empty shortcut string leaves the action without one.
    if (*item.shortcut) action->setShortcut(QKeySequence(QLatin1String(item.shortcut)));
    // QHash::insert replaces an earlier entry, so a repeated object name would leave only the last
    // action reachable.
    actions.insert(action->objectName(), action);
    return action;
}
} // namespace

QHash<QString, QAction*> BuildMainMenu(QMenuBar* bar) {
    QHash<QString, QAction*> actions;
    bar->setObjectName(QStringLiteral("MainMenu1"));
    bar->setLayoutDirection(Qt::RightToLeft);
    for (const Menu& m : kMenus) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(m.caption));
        for (const Item& item : m.items) {
            // A separator is chosen by caption, not name: N2 and N6 have real captions and so
            // become ordinary items, while N1, N3 and N4 are separators, which never enter the
            // hash.
            if (QString::fromUtf8(item.caption) == QLatin1String("-")) {
                menu->addSeparator()->setObjectName(QLatin1String(item.name));
                continue;
            }
            if (QLatin1String(item.name) == QLatin1String("Period1")) {
                QMenu* periods = menu->addMenu(QString::fromUtf8(item.caption));
                periods->menuAction()->setObjectName(QLatin1String(item.name));
                // The submenu's own action is stored under Period1 so that its menu() can be
                // reached from the hash.
                actions.insert(QStringLiteral("Period1"), periods->menuAction());
                auto* group = new QActionGroup(periods);
                for (const Item& p : kPeriods) {
                    QAction* a = addItem(periods, p, actions);
                    a->setCheckable(true);
                    group->addAction(a);
                }
                // The group is exclusive, so exactly one period is checked from the start; three
                // hours matches the meanHours the main window's set-up step assigns.
                actions.value(QStringLiteral("Avrage3Hour1"))->setChecked(true);
                continue;
            }
            addItem(menu, item, actions);
        }
    }
    actions.value(QStringLiteral("SaveAsTextFile1"))
        ->setStatusTip(QStringLiteral("برای استفاده در نرم افزار های آماری مانند اکسل و ..."));
    // ShowMinMax1 starts unchecked and ShowMeanSD1 checked; the main window reads these states
    // each time it draws a month.
    actions.value(QStringLiteral("ShowMinMax1"))->setCheckable(true);
    actions.value(QStringLiteral("ShowMeanSD1"))->setCheckable(true);
    actions.value(QStringLiteral("ShowMeanSD1"))->setChecked(true);
    return actions;
}
