#pragma once

#include <QString>

/// Number of pupils in the committed benchmark workbooks (bench/data/class2000.*).
constexpr int BenchSourcePupils = 2000;

/**
 * Writes a class workbook of `pupils` pupils in the format of `source` (one of
 * the committed 2000-pupil workbooks: .xls, .xlsx or .ods) to `target`.
 *
 * The two header rows are kept; the pupil rows are the source's, cut short or
 * repeated with their rows renumbered. Each repetition gets its own names
 * (the original name followed by the copy's number), so that a larger class
 * also has more distinct strings, as a real one would. Returns false with a
 * reason on failure.
 */
bool MakeBenchWorkbook(const QString &source, const QString &target, int pupils, QString &why);
