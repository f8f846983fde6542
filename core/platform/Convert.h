#pragma once
// Number conversions that fail the way the original platform did: with an error whose text
// names the bad value, caught by Guard at the edge of a window handler.
#include "MessageBoxes.h"

#include <QString>
#include <exception>
#include <string>

class EConvertError : public std::exception {
  public:
    explicit EConvertError(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

  private:
    QString message_;
    std::string utf8_;
};

// A list read past its end ("List index out of bounds (n)"); it ends a handler in the error box
// like a conversion error.
class EListError : public EConvertError {
  public:
    explicit EListError(int index)
        : EConvertError(QStringLiteral("List index out of bounds (%1)").arg(index)) {}
};

// A whole decimal number (optional sign, or "$" and hex digits); leading blanks are allowed,
// anything else throws EConvertError "'x' is not a valid integer value".
int StrToInt(const QString& text);
// Like StrToInt, but returns fallback instead of throwing.
int StrToIntDef(const QString& text, int fallback);
// A decimal number with "." as the point; throws "'x' is not a valid floating point value".
double StrToFloat(const QString& text);

// Runs a window handler; a conversion error ends it with the application's error box.
template <class F> void Guard(F&& handler) {
    try {
        handler();
    } catch (const EConvertError& e) {
        ShowErrorBox(e.message());
    }
}
