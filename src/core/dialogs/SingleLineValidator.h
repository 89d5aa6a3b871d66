#pragma once

#include <QValidator>

// Keeps a text field to one line. A QLineEdit takes line breaks from a paste or from
// setText and hands them on; a value with one would reach the settings file as a blank
// anyway, but the field should show what will be stored. Each line break (CR, LF or
// CR LF) becomes one blank as it arrives, by whatever road.
class SingleLineValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};
