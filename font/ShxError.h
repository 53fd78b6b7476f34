// SPDX-License-Identifier: MIT
// The one error type of the font core, and its string table. Messages are
// UTF-8 and carry the numbers that explain the failure in square brackets.
#pragma once

#include <stdexcept>
#include <string>

class EShxError : public std::runtime_error {
public:
  explicit EShxError(const std::string &AMessage) : std::runtime_error(AMessage) {}
};

// printf-style formatting into a std::string.
std::string Format(const char *AFormat, ...) __attribute__((format(printf, 1, 2)));

namespace ShxMessages {
inline constexpr const char *FileOpen = "Ошибка открытия файла [%u]!";
inline constexpr const char *FileSeek = "Ошибка установления позиции в файле [%d, %d]!";
inline constexpr const char *FileRead = "Ошибка чтения файла [%d, %d]!";
inline constexpr const char *FileSize = "Файл слишком велик для шрифта [%llu, %llu]!";
inline constexpr const char *FileType = "Ошибка типа файла [%d]!";
inline constexpr const char *ShapeCountRead = "Ошибка чтения количества форм [%d, %d]!";
inline constexpr const char *ShapeHeadRead = "Ошибка чтения данных формы [%d, %d]!";
inline constexpr const char *ShapeRead = "Ошибка чтения формы [%d, %d, %d]!";
inline constexpr const char *ShapeCount = "Ошибка количества форм [%d]!";
inline constexpr const char *HeaderShape = "Форма 0 повреждена [%d, %d]!";
inline constexpr const char *SpecialCode = "Неожиданный спецкод (Special Code): [%d, %d, %d]!";
inline constexpr const char *DefinitionEnd = "Неожиданный конец описания формы: [%d, %d]!";
inline constexpr const char *SubShapeDepth = "Слишком глубокая вложенность форм [%d, %d]!";
inline constexpr const char *DrawSteps = "Слишком много шагов рисования формы [%d, %d]!";
inline constexpr const char *FontSteps =
    "Слишком много шагов рисования шрифта \"%s\": остановлено после %lld шагов всех форм!";
inline constexpr const char *FontStepsStopped = "Рисование шрифта \"%s\" остановлено!";
inline constexpr const char *ListIndex = "List index out of bounds (%d)";
inline constexpr const char *ZeroDivide = "Floating point division by zero";
inline constexpr const char *InvalidOp = "Invalid floating point operation";
inline constexpr const char *Overflow = "Floating point overflow";
inline constexpr const char *FileWrite = "Ошибка записи файла \"%s\": %s";
} // namespace ShxMessages

// A / B with the checks the drawing code relies on: 0/0 raises
// InvalidOp, x/0 raises ZeroDivide; never an infinity or a NaN from zero.
double CheckedDivide(double A, double B);
