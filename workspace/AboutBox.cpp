/*
 * Builds the help dialog: product lines, an icon, a scaled picture and two text labels that act as
 * links to the maker's site and to the mail program. QLabel has no click signal, so the dialog
 * filters the labels' own events and sends mouse release, enter and leave to the matching handler.
 * Hovering turns a link red and leaving turns it blue again. The grid is fixed-size, so the dialog
 * always takes its contents' size.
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
// Edits a copy of the label's own palette and changes only WindowText, so each link's hover colour
// is kept apart from the other's.
void setLinkColour(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

// A link starts bold, underlined and blue with a pointing-hand cursor; the enter and leave
// handlers switch it between red and blue.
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

// The message appears only when StartProgram returns false.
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
    Label_site = makeLink("Label_site", MakerSite, this);
    Label_mail = makeLink("Label_mail", MakerMail, this);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);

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
    layout->addWidget(Label_site, 6, 1);
    layout->addWidget(Label_mail, 7, 1);
    // The picture fills column 0 across rows 1 to 5, below the icon and beside the text lines.
    layout->addWidget(picture, 1, 0, 5, 1);
    // Row 8 spans both columns, so the OK button centres under the whole grid.
    layout->addWidget(OKButton, 8, 0, 1, 2, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Without these filters the links would get no clicks and no hover colour.
    Label_site->installEventFilter(this);
    Label_mail->installEventFilter(this);
    connect(OKButton, &QPushButton::clicked, this, &AboutBox::OKButtonClick);
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
    // The site flag picks the handler: any watched object that is not Label_site but is Label_mail
    // gets the mail handler.
    const bool site = watched == Label_site;
    if (site || watched == Label_mail) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            Guard([&] { site ? Label_siteClick() : Label_mailClick(); });
            // Returning true consumes the release, so the label never sees it; enter and leave
            // still reach the base filter.
            return true;
        case QEvent::Enter:
            site ? Label_siteMouseEnter() : Label_mailMouseEnter();
            break;
        case QEvent::Leave:
            site ? Label_siteMouseLeave() : Label_mailMouseLeave();
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AboutBox::Label_siteClick() {
    OpenUrl(MakerSite);
}

void AboutBox::Label_siteMouseEnter() {
    setLinkColour(Label_site, Qt::red);
}

void AboutBox::Label_siteMouseLeave() {
    setLinkColour(Label_site, Qt::blue);
}

void AboutBox::Label_mailClick() {
    StartMailProgram();
}

void AboutBox::Label_mailMouseEnter() {
    setLinkColour(Label_mail, Qt::red);
}

void AboutBox::Label_mailMouseLeave() {
    setLinkColour(Label_mail, Qt::blue);
}

void AboutBox::OKButtonClick() {
    accept();
}
