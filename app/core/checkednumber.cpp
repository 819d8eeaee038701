#include "app/core/checkednumber.h"

#include <QString>

#include <cmath>

namespace checked {

namespace {

std::optional<double> numberOf(const QJsonValue& value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (value.isString()) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok) {
            return number;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<int> ToInt(double value, int least, int most) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    const double whole = std::trunc(value);
    if (whole < static_cast<double>(least) || whole > static_cast<double>(most)) {
        return std::nullopt;
    }
    return static_cast<int>(whole);
}

std::optional<int64_t> ToInt64(double value) {
    // 2^63 is the first double past the largest 64-bit integer.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    const double whole = std::trunc(value);
    if (whole < -limit || whole >= limit) {
        return std::nullopt;
    }
    return static_cast<int64_t>(whole);
}

int JsonInt(const QJsonValue& value, int fallback, int least, int most) {
    if (const auto number = numberOf(value)) {
        return ToInt(*number, least, most).value_or(fallback);
    }
    return fallback;
}

int64_t JsonInt64(const QJsonValue& value, int64_t fallback) {
    if (const auto number = numberOf(value)) {
        return ToInt64(*number).value_or(fallback);
    }
    return fallback;
}

} // namespace checked
