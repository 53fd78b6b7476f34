<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The font core's messages (font/ShxError.h), kind names and information
     rows (font/ShxInfoRows.cpp), the checker's findings (font/ShxCheck.h),
     kept by hand:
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
        <source>Выше базовой линии</source>
        <translation>Above</translation>
    </message>
    <message>
        <source>Ниже базовой линии</source>
        <translation>Below</translation>
    </message>
    <message>
        <source>Режимы</source>
        <translation>Modes</translation>
    </message>
    <message>
        <source>Кодировка</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>Тип встраивания</source>
        <translation>Type</translation>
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
<context>
    <name>ShxFindings</name>
    <message>
        <source>описание пусто: в нём нет даже завершающего 0</source>
        <translation>the definition is empty: it has not even its ending 0</translation>
    </message>
    <message>
        <source>код %d в байте %d: его список не завершён парой 0,0, и у описания нет завершающего 0</source>
        <translation>code %d at byte %d: its list has no ending 0,0 pair, so the definition has no ending 0</translation>
    </message>
    <message>
        <source>код %d в байте %d: его операнды доходят до последнего байта, и у описания нет завершающего 0</source>
        <translation>code %d at byte %d: its operands reach the last byte, so the definition has no ending 0</translation>
    </message>
    <message>
        <source>описание не заканчивается 0 (его последний байт %s)</source>
        <translation>the definition does not end with 0 (its last byte is %s)</translation>
    </message>
    <message>
        <source>код 7 в байте %d вызывает символ %s, которого нет в шрифте</source>
        <translation>code 7 at byte %d calls glyph %s, which the font lacks</translation>
    </message>
    <message>
        <source>код 7,0 в байте %d рисует примитив %s, которого нет в шрифте</source>
        <translation>code 7,0 at byte %d draws primitive %s, which the font lacks</translation>
    </message>
    <message>
        <source>код 7 в байте %d вызывает символ %s, которого нет в шрифте (шрифт рисуется только рядом с основным шрифтом, где этот символ есть)</source>
        <translation>code 7 at byte %d calls glyph %s, which the font lacks (it draws only beside a primary font that has it)</translation>
    </message>
    <message>
        <source>код 7,0 в байте %d рисует примитив %s, которого нет в шрифте (шрифт рисуется только рядом с основным шрифтом, где этот примитив есть)</source>
        <translation>code 7,0 at byte %d draws primitive %s, which the font lacks (it draws only beside a primary font that has it)</translation>
    </message>
    <message>
        <source>код 7 в байте %d вызывает символ %s, которого не находит поиск по номеру (номера не по порядку)</source>
        <translation>code 7 at byte %d calls glyph %s, which the lookup by number misses (numbers out of order)</translation>
    </message>
    <message>
        <source>код 7,0 в байте %d рисует примитив %s, которого не находит поиск по номеру (номера не по порядку)</source>
        <translation>code 7,0 at byte %d draws primitive %s, which the lookup by number misses (numbers out of order)</translation>
    </message>
    <message>
        <source>код 3 в байте %d делит масштаб на 0</source>
        <translation>code 3 at byte %d divides the scale by 0</translation>
    </message>
    <message>
        <source>код 4 в байте %d умножает масштаб на 0</source>
        <translation>code 4 at byte %d multiplies the scale by 0</translation>
    </message>
    <message>
        <source>коды 3/4 оставляют масштаб равным %s от начального (не восстановлен)</source>
        <translation>codes 3/4 leave the scale at %s times its start (not restored)</translation>
    </message>
    <message>
        <source>коды 3/4 оставляют масштаб равным %s от начального (не восстановлен; вызывающий символ этого большого шрифта продолжает в этом масштабе)</source>
        <translation>codes 3/4 leave the scale at %s times its start (not restored; a caller in this big font goes on at that scale)</translation>
    </message>
    <message>
        <source>код 6 в байте %d снимает со стека позицию, которой этот символ не сохранял</source>
        <translation>code 6 at byte %d pops a position this glyph never pushed</translation>
    </message>
    <message>
        <source>код 7 в байте %d вызывает символ %s, а тот снимает со стека позицию, которой этот символ не сохранял</source>
        <translation>code 7 at byte %d calls glyph %s, which pops a position this glyph never pushed</translation>
    </message>
    <message>
        <source>код 7 в байте %d вызывает символ %s, а тот снимает со стека позиций, которых этот символ не сохранял: %d</source>
        <translation>code 7 at byte %d calls glyph %s, which pops %d positions this glyph never pushed</translation>
    </message>
    <message>
        <source>код 7,0 в байте %d рисует примитив %s, а тот снимает со стека позицию, которой этот символ не сохранял</source>
        <translation>code 7,0 at byte %d draws primitive %s, which pops a position this glyph never pushed</translation>
    </message>
    <message>
        <source>код 7,0 в байте %d рисует примитив %s, а тот снимает со стека позиций, которых этот символ не сохранял: %d</source>
        <translation>code 7,0 at byte %d draws primitive %s, which pops %d positions this glyph never pushed</translation>
    </message>
    <message>
        <source>код 5 в байте %d делает стек позиций глубиной %d (допустимо не больше %d)</source>
        <translation>code 5 at byte %d makes the position stack %d deep (at most %d)</translation>
    </message>
    <message>
        <source>код 7 в байте %d вызывает символ %s, а тот делает стек позиций глубиной %d (допустимо не больше %d)</source>
        <translation>code 7 at byte %d calls glyph %s, which makes the position stack %d deep (at most %d)</translation>
    </message>
    <message>
        <source>код 7,0 в байте %d рисует примитив %s, а тот делает стек позиций глубиной %d (допустимо не больше %d)</source>
        <translation>code 7,0 at byte %d draws primitive %s, which makes the position stack %d deep (at most %d)</translation>
    </message>
    <message>
        <source>код 5 сохраняет позицию, которая так и не снимается со стека</source>
        <translation>1 position pushed by code 5 and never popped</translation>
    </message>
    <message>
        <source>код 5 сохраняет позиции, которые так и не снимаются со стека: %d</source>
        <translation>%d positions pushed by code 5 and never popped</translation>
    </message>
    <message>
        <source>длина описания в байтах — %d; программы CAD компилируют не больше %d</source>
        <translation>the definition has %d bytes; CAD programs compile at most %d</translation>
    </message>
    <message>
        <source>описание не удаётся %s: %s</source>
        <translation>the definition fails to %s: %s</translation>
    </message>
    <message>
        <source>описание не удаётся %s: %s (вызываемого символа нет в этом шрифте)</source>
        <translation>the definition fails to %s: %s (a glyph it calls is not in this font)</translation>
    </message>
    <message>
        <source>выполнить</source>
        <translation>run</translation>
    </message>
    <message>
        <source>вывести текстом SHP</source>
        <translation>print</translation>
    </message>
    <message>
        <source>перечислить спецкоды</source>
        <translation>count</translation>
    </message>
    <message>
        <source>выполнить и вывести текстом SHP</source>
        <translation>run and print</translation>
    </message>
    <message>
        <source>выполнить и перечислить спецкоды</source>
        <translation>run and count</translation>
    </message>
    <message>
        <source>вывести текстом SHP и перечислить спецкоды</source>
        <translation>print and count</translation>
    </message>
    <message>
        <source>выполнить, вывести текстом SHP и перечислить спецкоды</source>
        <translation>run, print and count</translation>
    </message>
    <message>
        <source>номера не по возрастанию: символ стоит после символа %s</source>
        <translation>out of ascending order: it follows glyph %s</translation>
    </message>
    <message>
        <source>повторяет номер символа в позиции списка %d; рисование по номеру показывает символ в позиции %d</source>
        <translation>repeats the number of the glyph at list position %d; drawing by number shows the one at list position %d</translation>
    </message>
    <message>
        <source>повторяет номер символа в позиции списка %d; поиск по номеру не находит ни тот, ни другой</source>
        <translation>repeats the number of the glyph at list position %d; the lookup by number finds neither</translation>
    </message>
    <message>
        <source>поиск по номеру не находит этот символ (номера не по порядку), и он никогда не рисуется</source>
        <translation>the lookup by number misses this glyph (numbers out of order), so it is never drawn</translation>
    </message>
    <message>
        <source>имя шрифта %s</source>
        <translation>the font name %s</translation>
    </message>
    <message>
        <source>имя %s</source>
        <translation>the name %s</translation>
    </message>
    <message>
        <source>содержит перевод строки, и файл SHP, записанный экспортом, не компилируется</source>
        <translation>holds a line break, so the SHP file written by export does not compile</translation>
    </message>
    <message>
        <source>содержит ';', которой в SHP начинается комментарий, и компиляция обрезает имя на ней</source>
        <translation>holds ';', which starts a comment in SHP, so a compile cuts the name there</translation>
    </message>
    <message>
        <source>начинается или заканчивается пробелами, которые компиляция отбрасывает</source>
        <translation>begins or ends with blanks, which a compile trims</translation>
    </message>
    <message>
        <source>— "noname", а компиляция принимает его за отсутствие имени</source>
        <translation>is "noname", which a compile takes for no name</translation>
    </message>
    <message>
        <source>имя "%s" носит и символ %s, и вставка формы по этому имени находит только одну из них</source>
        <translation>the name "%s" is also the name of glyph %s, so inserting a shape by that name finds only one of them</translation>
    </message>
    <message>
        <source>высота над базовой линией в заголовке равна 0, и высоту текста задать нельзя: всё рисование делит на неё</source>
        <translation>the header's above is 0, so no text height can be set: every drawing divides by it</translation>
    </message>
    <message>
        <source>высота над базовой линией в заголовке — %d, больше 127 (в исходном тексте было отрицательное %d?); некоторые программы читают её как %d</source>
        <translation>the header's above is %d, past 127 (a negative %d in the source?); some programs read it as %d</translation>
    </message>
    <message>
        <source>высота под базовой линией в заголовке — %d, больше 127 (в исходном тексте было отрицательное %d?); некоторые программы читают её как %d</source>
        <translation>the header's below is %d, past 127 (a negative %d in the source?); some programs read it as %d</translation>
    </message>
    <message>
        <source>режимы в заголовке — %d; программы CAD знают 0 (горизонтально) и 2 (горизонтально и вертикально)</source>
        <translation>the header's modes is %d; CAD programs know 0 (horizontal) and 2 (horizontal and vertical)</translation>
    </message>
    <message>
        <source>кодировка в заголовке — %d; программы CAD знают 0 (Юникод), 1 (упакованная многобайтовая) и 2 (файл форм)</source>
        <translation>the header's encoding is %d; CAD programs know 0 (Unicode), 1 (packed multibyte) and 2 (shape file)</translation>
    </message>
    <message>
        <source>тип встраивания в заголовке — %d; программы CAD знают 0, 1 и 2 (как шрифт можно встраивать)</source>
        <translation>the header's type is %d; CAD programs know 0, 1 and 2 (how the font may be embedded)</translation>
    </message>
    <message>
        <source>заканчивается левее начала (x %s), и следующая буква рисуется поверх него</source>
        <translation>ends left of its start (x %s), so the next letter is drawn over it</translation>
    </message>
    <message>
        <source>заканчивается там же, где начинается (без сдвига), и следующая буква рисуется поверх него</source>
        <translation>ends where it starts (no advance), so the next letter is drawn over it</translation>
    </message>
    <message>
        <source>сдвигает перо на %s ед., далеко от обычного для шрифта %s, и следующая буква наезжает на него</source>
        <translation>advances %s units, far from the font's usual %s, so the next letter overlaps it</translation>
    </message>
    <message>
        <source>сдвигает перо на %s ед., далеко от обычного для шрифта %s, и следующая буква стоит далеко</source>
        <translation>advances %s units, far from the font's usual %s, so the next letter stands far off</translation>
    </message>
    <message>
        <source>заканчивается на %s ед. выше базовой линии, и следующая буква рисуется на столько же выше</source>
        <translation>ends %s units above the baseline, so the next letter is drawn that much higher</translation>
    </message>
    <message>
        <source>заканчивается на %s ед. ниже базовой линии, и следующая буква рисуется на столько же ниже</source>
        <translation>ends %s units below the baseline, so the next letter is drawn that much lower</translation>
    </message>
    <message>
        <source>заканчивается с опущенным пером: последний штрих доходит до начала следующей буквы, и они соприкасаются</source>
        <translation>ends with its pen down: its last stroke reaches where the next letter starts, so the two touch</translation>
    </message>
    <message>
        <source>код 7 в байте %d вызывает символ %s, то есть сам себя (%s), и его рисование не кончается</source>
        <translation>code 7 at byte %d calls glyph %s, itself (%s), so drawing it never ends</translation>
    </message>
    <message>
        <source>код 7 в байте %d вызывает символ %s, который ведёт обратно сюда (%s), и его рисование не кончается</source>
        <translation>code 7 at byte %d calls glyph %s, which leads back here (%s), so drawing it never ends</translation>
    </message>
    <message>
        <source>никакой текст не может его показать: суррогат — не символ, и его не вызывает ни один символ, который текст показывает</source>
        <translation>no text can show it: a surrogate is no character, and no glyph a text shows calls it</translation>
    </message>
    <message>
        <source>никакой текст не может его показать: номер — не символ кодовой страницы большого шрифта, и его не вызывает ни один символ, который текст показывает</source>
        <translation>no text can show it: the number is no character of the big font's code page, and no glyph a text shows calls it</translation>
    </message>
    <message>
        <source>никакой текст не может его показать: текст однобайтового шрифта не доходит до номеров больше 999 (%%%%nnn), и его не вызывает ни один символ, который текст показывает</source>
        <translation>no text can show it: a single-byte font's text reaches no number past 999 (%%%%nnn), and no glyph a text shows calls it</translation>
    </message>
    <message>
        <source>символы с позиции %d из %d не выполнены: %s</source>
        <translation>the glyphs from position %d of %d on were not run: %s</translation>
    </message>
    <message>
        <source>в шрифте нет символа перевода строки 10, и переносы строк в тексте не рисуются</source>
        <translation>the font has no line-feed glyph 10, so line breaks in a text are not drawn</translation>
    </message>
    <message>
        <source>длина строки в знаках — %d; программы CAD компилируют не больше %d</source>
        <translation>the line has %d characters; CAD programs compile at most %d</translation>
    </message>
</context>
</TS>
