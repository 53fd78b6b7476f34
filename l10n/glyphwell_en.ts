<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>GlyphInfo</name>
    <message>
        <source>%1 байт</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Спецкоды: %1</source>
        <translation>Special codes: %1</translation>
    </message>
</context>
<context>
    <name>TBigFontTextPage</name>
    <message>
        <source>Шрифт, который рисует текст вместе с большим шрифтом</source>
        <translation>The font that draws the text together with the big font</translation>
    </message>
    <message>
        <source>Как текст становится кодами большого шрифта; \M+8140 задаёт код прямо</source>
        <translation>How the text becomes the big font&apos;s codes; \M+8140 gives a code directly</translation>
    </message>
    <message>
        <source>По символам шрифта</source>
        <translation>By the font&apos;s characters</translation>
    </message>
    <message>
        <source>Второй шрифт:</source>
        <translation>Second font:</translation>
    </message>
    <message>
        <source>Кодировка:</source>
        <translation>Encoding:</translation>
    </message>
    <message>
        <source>(нет)</source>
        <translation>(none)</translation>
    </message>
</context>
<context>
    <name>TDefinitionPane</name>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Копировать описание символа</source>
        <translation>Copy the glyph&apos;s definition</translation>
    </message>
    <message>
        <source>Выделить всё</source>
        <translation>Select all</translation>
    </message>
</context>
<context>
    <name>TGlyphListModel</name>
    <message>
        <source>Символ не рисуется: %1</source>
        <translation>The glyph does not draw: %1</translation>
    </message>
</context>
<context>
    <name>TGlyphPage</name>
    <message>
        <source>Найти: 65, 0x41, 41h, U+0416 или Ж</source>
        <translation>Find: 65, 0x41, 41h, U+0416 or Ж</translation>
    </message>
    <message>
        <source>Номер символа (десятичный, 0x41, 41h, U+0416) или сам символ; Enter — найти</source>
        <translation>Glyph number (decimal, 0x41, 41h, U+0416) or the character itself; Enter finds it</translation>
    </message>
    <message>
        <source>Размер миниатюр</source>
        <translation>Thumbnail size</translation>
    </message>
    <message>
        <source>Шрифт не загружен</source>
        <translation>No font loaded</translation>
    </message>
    <message>
        <source>«%1» — не номер символа: введите 65, 0x41, 41h, U+0416 или сам символ</source>
        <translation>“%1” is not a glyph number: type 65, 0x41, 41h, U+0416 or the character itself</translation>
    </message>
    <message>
        <source>В шрифте нет символа %1%2</source>
        <translation>The font has no glyph %1%2</translation>
    </message>
</context>
<context>
    <name>TGlyphStatus</name>
    <message>
        <source> · спецкоды:</source>
        <translation> · special codes:</translation>
    </message>
    <message>
        <source>строка %1</source>
        <translation>line %1</translation>
    </message>
    <message>
        <source> (ещё %1)</source>
        <translation> (%1 more)</translation>
    </message>
    <message>
        <source>Проверка остановлена</source>
        <translation>Check stopped</translation>
    </message>
    <message>
        <source>Замечаний проверки: %1</source>
        <translation>Checker findings: %1</translation>
    </message>
    <message>
        <source>Измерение остановлено: измерено %1 из %2</source>
        <translation>Measuring stopped: %1 of %2 measured</translation>
    </message>
    <message>
        <source>Нет ни в одном шрифте: %1</source>
        <translation>In none of the fonts: %1</translation>
    </message>
</context>
<context>
    <name>TParamsModel</name>
    <message>
        <source>Макс. кол. байт в строке</source>
        <translation>Max. bytes per line</translation>
    </message>
    <message>
        <source>Высота текста</source>
        <translation>Text height</translation>
    </message>
    <message>
        <source>Угол наклона символов</source>
        <translation>Oblique angle</translation>
    </message>
    <message>
        <source>Толщина линии</source>
        <translation>Line weight</translation>
    </message>
    <message>
        <source>Степень растяжения</source>
        <translation>Width factor</translation>
    </message>
    <message>
        <source>Слева направо</source>
        <translation>Backwards</translation>
    </message>
    <message>
        <source>Сверху вниз</source>
        <translation>Upside down</translation>
    </message>
    <message>
        <source>Сглаживание дуг</source>
        <translation>Arc smoothness</translation>
    </message>
    <message>
        <source>Показывать границы</source>
        <translation>Show extents</translation>
    </message>
    <message>
        <source>Цвет осей</source>
        <translation>Axes colour</translation>
    </message>
    <message>
        <source>Цвет границ</source>
        <translation>Extents colour</translation>
    </message>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Параметр</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Значение</source>
        <translation>Value</translation>
    </message>
</context>
<context>
    <name>TfrmAbout</name>
    <message>
        <source> МБ</source>
        <translation> MB</translation>
    </message>
    <message>
        <source>Просмотрщик шрифтов AutoCAD</source>
        <translation>AutoCAD font viewer</translation>
    </message>
    <message>
        <source>Версия %1, 2020</source>
        <translation>Version %1, 2020</translation>
    </message>
    <message>
        <source>Всего физической памяти: </source>
        <translation>Total physical memory: </translation>
    </message>
    <message>
        <source>Доступно физической памяти: </source>
        <translation>Available physical memory: </translation>
    </message>
    <message>
        <source>О программе &quot;%1&quot;</source>
        <translation>About &quot;%1&quot;</translation>
    </message>
    <message>
        <source>© Разработчики Glyphwell</source>
        <translation>© Glyphwell developers</translation>
    </message>
</context>
<context>
    <name>TFontList</name>
    <message>
        <source>Фильтр по имени</source>
        <translation>Filter by name</translation>
    </message>
    <message>
        <source>А–Я</source>
        <translation>A–Z</translation>
    </message>
    <message>
        <source>По имени; отжата — в порядке папки</source>
        <translation>By name; released: in the folder's order</translation>
    </message>
    <message>
        <source>Исходный текст SHP: компилируется при открытии</source>
        <translation>SHP source: compiled when opened</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>не измерен: проход остановлен</source>
        <translation>not measured: the pass was stopped</translation>
    </message>
    <message>
        <source>Символ не рисуется: %1</source>
        <translation>The glyph does not draw: %1</translation>
    </message>
    <message>
        <source>Т</source>
        <translation>T</translation>
    </message>
    <message>
        <source>Открыть...</source>
        <translation>Open...</translation>
    </message>
    <message>
        <source>Указать папку шрифтов...</source>
        <translation>Choose the fonts folder...</translation>
    </message>
    <message>
        <source>Экспорт как SHP...</source>
        <translation>Export as SHP...</translation>
    </message>
    <message>
        <source>Сохранить в shp-файл</source>
        <translation>Save as an SHP file</translation>
    </message>
    <message>
        <source>Обновить</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Текст</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Отобразить текст</source>
        <translation>Draw the text</translation>
    </message>
    <message>
        <source>&amp;Содержание...</source>
        <translation>&amp;Contents...</translation>
    </message>
    <message>
        <source>Содержание...</source>
        <translation>Contents...</translation>
    </message>
    <message>
        <source>&amp;О программе...</source>
        <translation>&amp;About...</translation>
    </message>
    <message>
        <source>О программе...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>Фа&amp;йл</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Символы</source>
        <translation>&amp;Glyphs</translation>
    </message>
    <message>
        <source>&amp;Параметры</source>
        <translation>&amp;Parameters</translation>
    </message>
    <message>
        <source>&amp;Текст</source>
        <translation>&amp;Text</translation>
    </message>
    <message>
        <source>Выберите папку:</source>
        <translation>Choose a folder:</translation>
    </message>
    <message>
        <source>Файлы описания форм AutoCAD (*.shp)</source>
        <translation>AutoCAD shape definition files (*.shp)</translation>
    </message>
    <message>
        <source>Импорт контурного шрифта...</source>
        <translation>Import outline font...</translation>
    </message>
    <message>
        <source>Импорт контурного шрифта</source>
        <translation>Import outline font</translation>
    </message>
    <message>
        <source>Шрифты TrueType и OpenType (*.ttf *.otf *.ttc *.TTF *.OTF *.TTC);;Все файлы (*)</source>
        <translation>TrueType and OpenType fonts (*.ttf *.otf *.ttc *.TTF *.OTF *.TTC);;All files (*)</translation>
    </message>
    <message>
        <source>Открыть файл шрифта...</source>
        <translation>Open font file...</translation>
    </message>
    <message>
        <source>Открыть файл шрифта (*.shx, *.shp)...</source>
        <translation>Open a font file (*.shx, *.shp)...</translation>
    </message>
    <message>
        <source>Вписать</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>Вписать рисунок в окно (F, Ctrl+0)</source>
        <translation>Fit the drawing into the window (F, Ctrl+0)</translation>
    </message>
    <message>
        <source>Увеличить</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Увеличить (Ctrl++, колесо мыши)</source>
        <translation>Zoom in (Ctrl++, mouse wheel)</translation>
    </message>
    <message>
        <source>Уменьшить</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Уменьшить (Ctrl+-, колесо мыши)</source>
        <translation>Zoom out (Ctrl+-, mouse wheel)</translation>
    </message>
    <message>
        <source>Нет такого файла или папки: %1</source>
        <translation>No such file or folder: %1</translation>
    </message>
    <message>
        <source>Открыть файл шрифта</source>
        <translation>Open font file</translation>
    </message>
    <message>
        <source>Шрифты и исходники AutoCAD (*.shx *.SHX *.shp *.SHP);;Все файлы (*)</source>
        <translation>AutoCAD fonts and sources (*.shx *.SHX *.shp *.SHP);;All files (*)</translation>
    </message>
    <message>
        <source>Недавних папок нет</source>
        <translation>No recent folders</translation>
    </message>
    <message>
        <source>Файл справки не найден:
%1</source>
        <translation>Help file not found:
%1</translation>
    </message>
    <message>
        <source>Не удалось открыть справку: не найдена программа для просмотра PDF.
Файл справки: %1</source>
        <translation>Cannot open the help: no PDF viewer found.
Help file: %1</translation>
    </message>
    <message>
        <source>%1 ошибка</source>
        <translation>%1 error</translation>
    </message>
    <message>
        <source>%1 ошибка</source>
        <comment>21, 31, 41...</comment>
        <translation>%1 errors</translation>
    </message>
    <message>
        <source>%1 ошибки</source>
        <translation>%1 errors</translation>
    </message>
    <message>
        <source>%1 ошибок</source>
        <translation>%1 errors</translation>
    </message>
    <message>
        <source>Копировать файл:строку</source>
        <translation>Copy file:line</translation>
    </message>
    <message>
        <source>Копировать «файл:строка» символа для редактора (Ctrl+L)</source>
        <translation>Copy the glyph’s “file:line” for the editor (Ctrl+L)</translation>
    </message>
    <message>
        <source>Исходный текст SHP: компилируется при открытии</source>
        <translation>SHP source: compiled when opened</translation>
    </message>
    <message>
        <source>… и ещё %1</source>
        <translation>… and %1 more</translation>
    </message>
    <message>
        <source>Не рисуются символов: %1</source>
        <translation>Glyphs that do not draw: %1</translation>
    </message>
    <message>
        <source>В&amp;ыход</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>Закрыть программу</source>
        <translation>Close the program</translation>
    </message>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Недавние папки</source>
        <translation>&amp;Recent folders</translation>
    </message>
    <message>
        <source>&amp;Вид</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Размер миниатюр</source>
        <translation>&amp;Thumbnail size</translation>
    </message>
    <message>
        <source>&amp;Справка</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Колесо — масштаб, средняя кнопка или Пробел+перетаскивание — сдвиг, F — вписать, Ctrl+щелчок — начало координат, Shift+щелчок — начало в центре</source>
        <translation>Wheel — zoom, middle button or Space+drag — pan, F — fit, Ctrl+click — origin, Shift+click — origin in the middle</translation>
    </message>
</context>
<context>
    <name>TFontInfoPage</name>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Имя файла</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>Ошибки</source>
        <translation>Errors</translation>
    </message>
</context>
<context>
    <name>TPassProgress</name>
    <message>
        <source>Измерение: %v из %m</source>
        <translation>Measuring: %v of %m</translation>
    </message>
    <message>
        <source>Проверка: %v из %m</source>
        <translation>Checking: %v of %m</translation>
    </message>
    <message>
        <source>Остановить (Esc)</source>
        <translation>Stop (Esc)</translation>
    </message>
</context>
<context>
    <name>TTextPage</name>
    <message>
        <source>Коды CAD (%%d, %%p, %%c, %%u, %%o)</source>
        <translation>CAD codes (%%d, %%p, %%c, %%u, %%o)</translation>
    </message>
    <message>
        <source>%%d — градус, %%p — плюс-минус, %%c — диаметр, %%% — знак процента, %%nnn — символ с кодом nnn, %%u и %%o — подчёркивание и надчёркивание</source>
        <translation>%%d — degree, %%p — plus-minus, %%c — diameter, %%% — percent sign, %%nnn — the character with code nnn, %%u and %%o — underline and overline</translation>
    </message>
    <message>
        <source>Нет ни в одном шрифте: %1</source>
        <translation>In none of the fonts: %1</translation>
    </message>
</context>
</TS>
