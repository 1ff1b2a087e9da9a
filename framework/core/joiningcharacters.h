#pragma once

// The characters that join the letter before them rather than begin a new
// one the user sees, by Unicode's text segmentation: extending characters,
// spacing marks and the joiner, whatever their category (a halfwidth voiced
// sound mark is a modifier letter, the Thai and Lao SARA AM are letters, a
// skin tone is a symbol). The table is made at build time from the Unicode
// data of Qt itself (tablemaker/makejoiningcharacters.cpp), never by hand. A
// character that may only join some letters (a Hangul vowel after its
// consonant, an emoji after a joiner) starts one anew here.
class JoiningCharacters
{
public:
    static bool joinsLetterBefore(char32_t character);
};
