# What the AddressSanitizer and UBSan pass runs (make sanitize-test): the tests of the code that parses outside
# input and of the asynchronous core. The modules named in the Makefile's SANITIZE_MODULES run all their tests,
# except those listed here, which mostly draw and run only the tests of their parsers (documents, pictures,
# Markdown, fonts, JSON, saved pictures). Every test runs in the plain pass too. A new test file of a parser in
# one of these modules belongs in its list.
set(QUILLOP_SANITIZED_TESTS_PrintRendering
    BitmapFontTests.cpp
    DocumentFixturesTests.cpp
    DocumentPagesTests.cpp
    ImageFileTests.cpp
    MarkdownParsingTests.cpp
    RowImageTests.cpp
    ToneJsonTests.cpp
    UnicodeTests.cpp)
set(QUILLOP_SANITIZED_TESTS_Paint
    CodingFuzzTests.cpp
    PictureImportTests.cpp
    SavedPictureTests.cpp)
