// Controls that hold one value: the IPv4 address, the up-down arrows, the
// date picker, the progress bar and the slider.
#pragma once

#include "ui/control.h"

#include <cstdint>

namespace ui {

// Four fields; the 32-bit address has the first field in the most
// significant byte.
class IpAddress : public Control {
public:
    // Returns the number of fields that are not blank.
    int GetAddress(std::uint32_t &address) const;
    void SetAddress(std::uint32_t address);
    void ClearAddress();
    bool IsBlank() const;

protected:
    QWidget *createWidget(QWidget *parent) override;
    void afterCreate(const std::string &text) override;
};

// Up-down arrows. Each press reports DeltaPos with delta -1 for the up arrow
// and +1 for the down arrow when the range runs from high to low (the
// default 100..0), the other way round otherwise; then the position moves
// within the range.
class SpinButton : public Control {
public:
    void SetRange(int lower, int upper);
    void GetRange(int &lower, int &upper) const;
    int GetPos() const { return pos_; }
    void SetPos(int pos);
    // Presses an arrow as the user does.
    void press(bool up);

protected:
    QWidget *createWidget(QWidget *parent) override;
    void afterCreate(const std::string &text) override;

private:
    int lower_ = 100;
    int upper_ = 0;
    int pos_ = 0;
};

// A date with day precision. The program may set any date, also one outside
// the range; the range limits only what the user picks. DateChange fires
// when the user changes the date.
struct Date {
    int year = 1970;
    int month = 1;
    int day = 1;
    bool operator==(const Date &) const = default;
};

class DatePicker : public Control {
public:
    ~DatePicker() override;
    Date GetTime() const { return value_; }
    void SetTime(const Date &date);
    void SetRange(const Date &min, const Date &max);
    Date rangeMin() const { return min_; }
    Date rangeMax() const { return max_; }
    // Picks a date as the user does: kept within the range.
    void pick(const Date &date);

protected:
    QWidget *createWidget(QWidget *parent) override;
    void afterCreate(const std::string &text) override;

private:
    Date value_{};
    Date min_{1601, 1, 1};
    Date max_{9999, 12, 31};
    bool blockEcho_ = false;
};

class ProgressBar : public Control {
public:
    void SetRange(int lower, int upper);
    int SetPos(int pos); // returns the previous position
    int GetPos() const;
    void SetStep(int step) { step_ = step; }
    int StepIt();

protected:
    QWidget *createWidget(QWidget *parent) override;
    void afterCreate(const std::string &text) override;

private:
    int step_ = 10;
};

// A slider; Scroll reports the user's moves.
class Slider : public Control {
public:
    void SetRange(int lower, int upper);
    int GetPos() const;
    void SetPos(int pos);

protected:
    QWidget *createWidget(QWidget *parent) override;
};

} // namespace ui
