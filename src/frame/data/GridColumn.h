#pragma once

#include <QString>

// One column of a grid: the field it shows, its width in characters and its title.
struct GridColumn {
    QString field{};
    int width = 10;          // characters
    QString title{};         // the field name when empty
    QString displayFormat{}; // numbers, e.g. "0.00;-0.00;#.##"
    bool readOnly = false;

    QString caption() const { return title.isEmpty() ? field : title; }
    bool operator==(const GridColumn &) const = default;
};
