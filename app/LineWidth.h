#pragma once

#include <QString>

#include <optional>

// The line width as the width field holds it.
namespace LineWidth {

// What the field falls back to when it holds no number.
constexpr int fallback = 4;

// The pen width the text stands for, or nothing when the text is no number.
std::optional<int> fromText(const QString &text);

}
