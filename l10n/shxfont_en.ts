<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The font core's messages (font/ShxError.h), kind names and information
     rows (font/ShxInfoRows.cpp), kept by hand:
     the core is not Qt code, so lupdate does not see them. -->
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>ShxMessages</name>
    <message>
        <source>Ошибка открытия файла [%u]!</source>
        <translation>File open error [%u]!</translation>
    </message>
    <message>
        <source>Ошибка установления позиции в файле [%d, %d]!</source>
        <translation>File seek error [%d, %d]!</translation>
    </message>
    <message>
        <source>Ошибка чтения файла [%d, %d]!</source>
        <translation>File read error [%d, %d]!</translation>
    </message>
    <message>
        <source>Ошибка типа файла [%d]!</source>
        <translation>File type error [%d]!</translation>
    </message>
    <message>
        <source>Файл слишком велик для шрифта [%llu, %llu]!</source>
        <translation>File too large for a font [%llu, %llu]!</translation>
    </message>
    <message>
        <source>Ошибка чтения количества форм [%d, %d]!</source>
        <translation>Error reading the number of shapes [%d, %d]!</translation>
    </message>
    <message>
        <source>Ошибка чтения данных формы [%d, %d]!</source>
        <translation>Error reading shape data [%d, %d]!</translation>
    </message>
    <message>
        <source>Ошибка чтения формы [%d, %d, %d]!</source>
        <translation>Error reading a shape [%d, %d, %d]!</translation>
    </message>
    <message>
        <source>Ошибка количества форм [%d]!</source>
        <translation>Wrong number of shapes [%d]!</translation>
    </message>
    <message>
        <source>Форма 0 повреждена [%d, %d]!</source>
        <translation>Shape 0 is damaged [%d, %d]!</translation>
    </message>
    <message>
        <source>Неожиданный спецкод (Special Code): [%d, %d, %d]!</source>
        <translation>Unexpected special code: [%d, %d, %d]!</translation>
    </message>
    <message>
        <source>Неожиданный конец описания формы: [%d, %d]!</source>
        <translation>Unexpected end of the shape definition: [%d, %d]!</translation>
    </message>
    <message>
        <source>Слишком глубокая вложенность форм [%d, %d]!</source>
        <translation>Subshapes nested too deeply [%d, %d]!</translation>
    </message>
    <message>
        <source>Слишком много шагов рисования формы [%d, %d]!</source>
        <translation>Too many drawing steps in a shape [%d, %d]!</translation>
    </message>
    <message>
        <source>Слишком много шагов рисования шрифта "%s": остановлено после %lld шагов всех форм!</source>
        <translation>Too many drawing steps for the font "%s": stopped after %lld steps of all its glyphs!</translation>
    </message>
    <message>
        <source>Рисование шрифта "%s" остановлено!</source>
        <translation>Drawing the font "%s" was stopped!</translation>
    </message>
    <message>
        <source>Ошибка записи файла "%s": %s</source>
        <translation>Cannot write the file "%s": %s</translation>
    </message>
</context>
<context>
    <name>ShxFontKind</name>
    <message>
        <source>Формы</source>
        <translation>Shapes</translation>
    </message>
    <message>
        <source>Юникод</source>
        <translation>Unicode</translation>
    </message>
    <message>
        <source>Большой</source>
        <translation>Big font</translation>
    </message>
    <message>
        <source>Неизвестный</source>
        <translation>Unknown</translation>
    </message>
</context>
<context>
    <name>ShxInfoRows</name>
    <message>
        <source>Имя файла</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>Имя шрифта</source>
        <translation>Font name</translation>
    </message>
    <message>
        <source>[Файл форм]</source>
        <translation>[Shapes file]</translation>
    </message>
    <message>
        <source>Тип шрифта</source>
        <translation>Font kind</translation>
    </message>
    <message>
        <source>Количество символов</source>
        <translation>Number of glyphs</translation>
    </message>
    <message>
        <source>Диапазоны кодов</source>
        <translation>Code ranges</translation>
    </message>
    <message>
        <source>Ширина символа</source>
        <translation>Glyph width</translation>
    </message>
</context>
<context>
    <name>ShxCodePages</name>
    <message>
        <source>GBK (936), китайский упрощённый</source>
        <translation>GBK (936), Simplified Chinese</translation>
    </message>
    <message>
        <source>Big5 (950), китайский традиционный</source>
        <translation>Big5 (950), Traditional Chinese</translation>
    </message>
    <message>
        <source>Shift-JIS (932), японский</source>
        <translation>Shift-JIS (932), Japanese</translation>
    </message>
    <message>
        <source>KS (949), корейский</source>
        <translation>KS (949), Korean</translation>
    </message>
    <message>
        <source>Windows-1256, арабский</source>
        <translation>Windows-1256, Arabic</translation>
    </message>
    <message>
        <source>DOS 864, арабский</source>
        <translation>DOS 864, Arabic</translation>
    </message>
    <message>
        <source>Коды как есть</source>
        <translation>Codes as they are</translation>
    </message>
</context>
</TS>
