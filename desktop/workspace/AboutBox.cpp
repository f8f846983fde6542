/*
 * Builds a fixed-size about dialog from an icon, a picture and text labels in a grid, with two
 * bold, underlined link labels and a default OK button. Labels have no click signal, so the dialog
 * filters their events: a mouse release runs the click slot, and entering or leaving a link turns
 * it red or back to blue. The site link opens the maker's address, the mail link starts the mail
 * program, and OK accepts the dialog. The global aboutBox pointer starts out null.
 */
#include "AboutBox.h"

#include "Convert.h"
#include "Dialogs.h"
#include "Maker.h"
#include "Shell.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

AboutBox* aboutBox = nullptr;

namespace {
// A label draws its text in the palette's window-text colour, so changing that role recolours the
// link.
void setLinkColour(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

QLabel* makeLink(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont f = label->font();
    f.setBold(true);
    f.setUnderline(true);
    label->setFont(f);
    label->setCursor(Qt::PointingHandCursor);
    setLinkColour(label, Qt::blue);
    return label;
}
} // namespace

void StartMailProgram() {
    const QString notFound = QStringLiteral("برنامه ارسال ایمیل را پیدا نمی کنم");
    // The shell starts it only when the program file is there.
    if (!StartProgram(QStringLiteral("Quillet.exe"))) ShowMessage(notFound);
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Help"));
    // A fixed border: the box keeps the size of its contents.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    siteLink = makeLink("Label_site", MakerSite, this);
    mailLink = makeLink("Label_mail", MakerMail, this);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("OKButton"));
    okButton->setDefault(true);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap(QStringLiteral(":/resources/settings.jpg"))
                           .scaled(160, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("نام محصول :") + QStringLiteral(" Tavrin"), this), 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("سیستم مانیتورینگ دما ورطوبت "), this), 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("تاریخ ویرایش:96/8/26  "), this), 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("Network"), this), 3, 1);
    layout->addWidget(new QLabel(MakerName, this), 4, 1);
    layout->addWidget(new QLabel(MakerPhones, this), 5, 1);
    layout->addWidget(siteLink, 6, 1);
    layout->addWidget(mailLink, 7, 1);
    // The picture spans rows 1 to 5 of the first column, beside the text lines.
    layout->addWidget(picture, 1, 0, 5, 1);
    layout->addWidget(okButton, 8, 0, 1, 2, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Only the two link labels are filtered; any event the filter does not consume still goes on
    // to the base class.
    siteLink->installEventFilter(this);
    mailLink->installEventFilter(this);
    connect(okButton, &QPushButton::clicked, this, &AboutBox::okClick);
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
    const bool site = watched == siteLink;
    if (site || watched == mailLink) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            // The click runs inside Guard and the release is consumed, while enter and leave only
            // recolour the link and still reach the label.
            Guard([&] { site ? siteLinkClick() : mailLinkClick(); });
            return true;
        case QEvent::Enter:
            site ? siteLinkEnter() : mailLinkEnter();
            break;
        case QEvent::Leave:
            site ? siteLinkLeave() : mailLinkLeave();
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AboutBox::siteLinkClick() {
    OpenUrl(MakerSite);
}

void AboutBox::siteLinkEnter() {
    setLinkColour(siteLink, Qt::red);
}

void AboutBox::siteLinkLeave() {
    setLinkColour(siteLink, Qt::blue);
}

void AboutBox::mailLinkClick() {
    StartMailProgram();
}

void AboutBox::mailLinkEnter() {
    setLinkColour(mailLink, Qt::red);
}

void AboutBox::mailLinkLeave() {
    setLinkColour(mailLink, Qt::blue);
}

void AboutBox::okClick() {
    accept();
}
