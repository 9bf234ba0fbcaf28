// A teacher's challenge: the hash under the seal and the codes, the lesson's
// challenge items and their refusals, the student's copy sealed and read
// back, a tampered seal, answers, completion codes and the teacher's check
// of a pasted list, and the CSV without the hidden cells.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "entry/challenge.h"
#include "entry/lesson.h"
#include "entry/sha256.h"
#include "model/model.h"
#include "params/hidden.h"
#include "params/params.h"
#include "viz/viz.h"

namespace {

// Exercises a teacher's challenge from lesson text to pasted completion codes. Reading a lesson
// fills the shared lesson, challenge and params, and the writers, answers, progress and code list
// then work on whatever was read last. Tests that read a lesson therefore begin with a successful
// read and finish with clear_lesson, so that nothing carries over into the next test. A student's
// copy is made by writing the loaded lesson out again, as a link or as a file, and its key must
// match the teacher's for completion codes to agree. The small helpers turn digests, refusal lines
// and written lessons into strings that can be compared.
std::string hex(const uint8_t (&d)[sha256_size]) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (uint8_t b : d) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// The two readers differ only in the source they declare: a file has one item per line, while an
// address is given whole, with the page name and '#' still in front.
bool read_text(const std::string& text) { return read_lesson(text.data(), text.size(), LessonSource::File); }
bool read_link(const std::string& text) { return read_lesson(text.data(), text.size(), LessonSource::Address); }

// Joins the refusal lines, one per line of text. An empty string means the last read refused
// nothing, which is how the tests check for a clean read.
std::string report() {
    std::string s;
    for (int i = 0; i < lesson.report.line_count; ++i) s += std::string(lesson.report.lines[i]) + "\n";
    return s;
}

// Writes the lesson loaded at the moment of the call, with its challenge, so it must run before
// another read replaces them. The text is taken by the returned length, not by a terminator.
std::string student_link() {
    char out[lesson_address_limit + 1];
    const size_t n = write_lesson(params, out, sizeof out, '&');
    return "quirto.html#" + std::string(out, n);
}

std::string student_file() {
    char out[4096];
    // The newline separator gives the file form of the same items that student_link joins with
    // '&'.
    const size_t n = write_lesson(params, out, sizeof out, '\n');
    return std::string(out, n);
}

// The hidden k is in the clear here, which makes this the teacher's copy. The answer tests depend
// on its numbers: 3 % of 50 is 1,5, so answers from 48,5 to 51,5 are right.
const char* const teacher_lesson =
    "# A mola misteriosa\nv=1\nk=50\nmassa=2\noculto=k\npergunta=k\ntolerancia=3\ntitulo=A mola misteriosa\n";

std::string key_of() {
    uint8_t k[sha256_size];
    // hex takes a reference to a plain uint8_t array of the digest's size, so the key's elements
    // are copied into one first.
    std::copy(std::begin(challenge.key), std::end(challenge.key), k);
    return hex(k);
}

}  // namespace

TEST(Sha256, KnownDigests) {
    uint8_t d[sha256_size];
    sha256("abc", 3, d);
    EXPECT_EQ(hex(d), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    sha256("", 0, d);
    EXPECT_EQ(hex(d), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // These 56 bytes still fit in one 64-byte block, but the padding byte and the 8-byte length
    // bring them to 65, which forces a second block.
    const std::string two_blocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    sha256(two_blocks.data(), two_blocks.size(), d);
    EXPECT_EQ(hex(d), "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes are exactly 15625 blocks of 64, so the padding falls in a block of its own.
    const std::string million(1000000, 'a');
    sha256(million.data(), million.size(), d);
    EXPECT_EQ(hex(d), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // RFC 4231, cases 2 and 6 (a key longer than a block)
    hmac_sha256(reinterpret_cast<const uint8_t*>("Jefe"), 4, "what do ya want for nothing?", 28, d);
    EXPECT_EQ(hex(d), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // HMAC first replaces a key longer than the 64-byte block by its digest; 131 bytes takes that
    // path, while the 4-byte key above is padded instead.
    const std::vector<uint8_t> long_key(131, 0xaa);
    const std::string message = "Test Using Larger Than Block-Size Key - Hash Key First";
    hmac_sha256(long_key.data(), long_key.size(), message.data(), message.size(), d);
    EXPECT_EQ(hex(d), "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(Challenge, TeachersCopyAndStudentsLinkShareTheKeyAndHideTheValue) {
    ASSERT_TRUE(read_text(teacher_lesson));
    EXPECT_EQ(report(), "");
    ASSERT_TRUE(challenge.present);
    EXPECT_TRUE(challenge.teacher_copy);
    EXPECT_EQ(challenge.hidden, hidden_bit(HiddenValue::SpringConstant));
    EXPECT_EQ(challenge.question, ChallengeQuestion::SpringConstant);
    EXPECT_EQ(challenge.tolerance, 3);
    EXPECT_STREQ(challenge.title, "A mola misteriosa");
    // Kept as a string because the reads below overwrite challenge.key.
    const std::string key = key_of();

    // Both copies are written while the teacher's lesson is loaded. The loop below replaces that
    // lesson with a student's copy on its first pass.
    const std::string link = student_link();
    const std::string file = student_file();
    // the hidden value and the question are not in the clear
    EXPECT_EQ(link.find("&k="), std::string::npos) << link;
    EXPECT_EQ(link.find("oculto"), std::string::npos) << link;
    EXPECT_EQ(link.find("pergunta"), std::string::npos) << link;
    // What is not hidden stays readable: the mass as a plain item, and the title with its spaces
    // escaped for an address.
    EXPECT_NE(link.find("&massa=2&"), std::string::npos) << link;
    EXPECT_NE(link.find("titulo=A%20mola%20misteriosa"), std::string::npos) << link;
    // The length tested includes the page name and '#', not just what write_lesson produced.
    EXPECT_LE(link.size(), lesson_address_limit);

    // The same checks run on both forms; comparing copy with link picks the matching reader here
    // and the matching writer at the end.
    for (const std::string& copy : {link, file}) {
        ASSERT_TRUE(copy == link ? read_link(copy) : read_text(copy)) << report();
        EXPECT_EQ(report(), "") << copy;
        ASSERT_TRUE(challenge.present);
        EXPECT_FALSE(challenge.teacher_copy);
        // The copy has no k item in the clear, so this 50 can only have come out of the seal.
        EXPECT_EQ(lesson.values.spring_constant, 50);
        EXPECT_EQ(lesson.values.mass, 2);
        EXPECT_EQ(challenge.question, ChallengeQuestion::SpringConstant);
        EXPECT_EQ(challenge.tolerance, 3);
        EXPECT_STREQ(challenge.title, "A mola misteriosa");
        EXPECT_EQ(key_of(), key) << "the student's copy must make the teacher's codes";
        // written again, the student's copy is the same
        EXPECT_EQ(copy == link ? student_link() : student_file(), copy);
    }
    // A teacher's file that says the same in other words gives the same key.
    ASSERT_TRUE(read_text("titulo=A mola misteriosa\noculto=K\nk=50,000\nmassa=2.0\ntolerancia=3 %\npergunta=k\n"));
    EXPECT_EQ(report(), "");
    EXPECT_EQ(key_of(), key);
    // Another lesson gives other codes.
    ASSERT_TRUE(read_text("k=51\nmassa=2\noculto=k\npergunta=k\ntolerancia=3\ntitulo=A mola misteriosa\n"));
    EXPECT_NE(key_of(), key);
    clear_lesson();
}

TEST(Challenge, EveryAlteredCharacterOfTheSealRefusesTheLessonInOneLine) {
    ASSERT_TRUE(read_text(teacher_lesson));
    const std::string link = student_link();
    // The 8 is the length of "desafio=", so the loop starts at the seal's first character. It runs
    // to the end of the link because the seal is the last item.
    const size_t at = link.find("desafio=") + 8;
    int tried = 0;
    for (size_t i = at; i < link.size(); ++i) {
        std::string altered = link;
        // Puts in a 'Z', or a 'Y' where a 'Z' already stands, so the character really changes at
        // each position.
        altered[i] = altered[i] == 'Z' ? 'Y' : 'Z';
        EXPECT_FALSE(read_link(altered)) << "position " << i;
        ASSERT_EQ(lesson.report.line_count, 1) << report();
        // rfind with position 0 can only match at the start, so comparing it with 0 tests that the
        // line begins with this text.
        EXPECT_EQ(std::string(lesson.report.lines[0]).rfind("aula recusada: o desafio foi alterado", 0), 0u)
            << report();
        EXPECT_FALSE(challenge.present);
        ++tried;
    }
    // Guards against a loop that passes because it had almost nothing to alter.
    EXPECT_GT(tried, 40);
    // the seal cut short, a value beside it changed, one added or taken
    // away, the title changed, a hidden value or the question in the clear
    const std::vector<std::pair<std::string, std::string>> changes = {
        {"&massa=2&", "&massa=3&"},        {"&massa=2&", "&"},
        {"&modo=auto", "&modo=auto&k=50"}, {"&modo=auto", "&modo=auto&pergunta=periodo"},
        {"misteriosa", "Misteriosa"},      {"&desafio=", "&t0=0&desafio="},
    };
    for (const auto& [from, to] : changes) {
        std::string altered = link;
        // Each change is made on a fresh copy of the link. If write_lesson stops producing one of
        // these pieces, find returns npos and replace throws, so the test fails instead of
        // silently altering nothing.
        altered.replace(altered.find(from), from.size(), to);
        EXPECT_FALSE(read_link(altered)) << altered;
        EXPECT_EQ(lesson.report.line_count, 1) << altered << "\n" << report();
    }
    EXPECT_FALSE(read_link(link.substr(0, link.size() - 3)));
    clear_lesson();
}

// Unlike a broken seal, a bad challenge item is refused alone and the lesson still applies. The
// table gives for each text the expected line and the hidden values and question that survive.
TEST(Challenge, ItemsRefusedAsOtherLessonItems) {
    struct Case {
        const char* text;
        // A null line means that the text must produce no refusal at all.
        const char* line;  // the refusal's line starts so
        uint8_t hidden;    // what stays hidden
        ChallengeQuestion question;
    };
    const uint8_t k = hidden_bit(HiddenValue::SpringConstant), m = hidden_bit(HiddenValue::Mass),
                  b = hidden_bit(HiddenValue::Friction);
    const Case cases[] = {
        {"oculto=k,velocidade\n", "oculto=k,velocidade: só se ocultam", 0, ChallengeQuestion::None},
        {"oculto=\n", "oculto=: só se ocultam", 0, ChallengeQuestion::None},
        {"k=5000\noculto=k,massa\n", "k=5000: maior que o valor máximo", m, ChallengeQuestion::None},
        {"k=5000\noculto=k,massa\n", "oculto=k: o valor de k foi recusado", m, ChallengeQuestion::None},
        {"atrito=900\noculto=atrito\npergunta=atrito\n", "oculto=atrito: o valor de atrito foi recusado", 0,
         ChallengeQuestion::None},
        {"oculto=k\npergunta=massa\n", "pergunta=massa: massa não está oculto", k, ChallengeQuestion::None},
        {"pergunta=k\n", "pergunta=k: k não está oculto", 0, ChallengeQuestion::None},
        {"oculto=atrito\natrito=1\npergunta=periodo\n", "pergunta=periodo: o período só fica oculto", b,
         ChallengeQuestion::None},
        {"oculto=k\npergunta=velocidade\n", "pergunta=velocidade: pergunta desconhecida", k, ChallengeQuestion::None},
        {"oculto=k\npergunta=k\ntolerancia=80\n", "tolerancia=80: fora dos valores aceitos", k,
         ChallengeQuestion::SpringConstant},
        {"oculto=k\npergunta=k\ntolerancia=0\n", "tolerancia=0: fora dos valores aceitos", k,
         ChallengeQuestion::SpringConstant},
        {"oculto=k\npergunta=k\ntolerancia=três\n", "tolerancia=tr??s: não é um número", k,
         ChallengeQuestion::SpringConstant},
        {"oculto=k\ntolerancia=3\n", "tolerancia=3: sem uma pergunta aceita", k, ChallengeQuestion::None},
        {"oculto=k\noculto=massa\n", "oculto=k: aparece mais de uma vez", 0, ChallengeQuestion::None},
        {"titulo=xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n",  // 61
         "titulo=xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 0, ChallengeQuestion::None},
        {"oculto=massa,k\npergunta=período\n", nullptr, k | m, ChallengeQuestion::Period},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(read_text(c.text)) << c.text;
        // The newline put in front lets the search for a newline plus the expected text match the
        // first line too, and only at the start of a line.
        const std::string lines = "\n" + report();
        if (c.line)
            EXPECT_NE(lines.find(std::string("\n") + c.line), std::string::npos) << c.text << "\n" << lines;
        else
            EXPECT_EQ(lines, "\n") << c.text;
        EXPECT_EQ(challenge.hidden, c.hidden) << c.text;
        EXPECT_EQ(challenge.question, c.question) << c.text;
        EXPECT_TRUE(lesson.present) << c.text;  // the other items apply
    }
    // a title of 60 characters, accents counted as one, is taken
    const std::string sixty = "Período" + std::string(53, '.');
    ASSERT_TRUE(read_text("titulo=" + sixty + "\n"));
    EXPECT_EQ(report(), "");
    EXPECT_EQ(std::string(challenge.title), sixty);
    clear_lesson();
}

// The rows run in order against one loaded challenge, so each expected count depends on the rows
// before it; reordering them changes the results.
TEST(Challenge, AnswersRightWrongAndMalformed) {
    ASSERT_TRUE(read_text(teacher_lesson));
    struct Case {
        const char* name;
        const char* text;
        AnswerOutcome outcome;
        int attempts;  // after it
    };
    // Input that is not a number, or has no name, costs no attempt. The first counted answer, 40,
    // fixes the name, so another name is then turned away uncounted even with the right value.
    // With 1,5 allowed around 50, 51,6 is wrong and 48,6 right.
    const Case cases[] = {
        {"", "50", AnswerOutcome::NoName, 0},
        {"Ana Lima", "cinquenta", AnswerOutcome::NotANumber, 0},
        {"Ana Lima", "", AnswerOutcome::NotANumber, 0},
        {"Ana Lima", "50 N/m", AnswerOutcome::NotANumber, 0},
        {"Ana Lima", "5,0,0", AnswerOutcome::NotANumber, 0},
        {"Ana Lima", "40", AnswerOutcome::Wrong, 1},
        {"Outra Pessoa", "50", AnswerOutcome::NameChanged, 1},
        {"Ana Lima", "51,6", AnswerOutcome::Wrong, 2},  // 3,2 % off
        {"Ana Lima", "-50", AnswerOutcome::Wrong, 3},
        {" ana   LIMA ", " 48,6 ", AnswerOutcome::Right, 4},  // 2,8 % off; the name as codes take it
        {"Ana Lima", "10", AnswerOutcome::Right, 4},          // solved: the code again, uncounted
    };
    for (const Case& c : cases) {
        EXPECT_EQ(answer_challenge(c.name, c.text), c.outcome) << c.name << " / " << c.text;
        EXPECT_EQ(challenge.attempts, c.attempts) << c.text;
    }
    EXPECT_STREQ(answer_message(AnswerOutcome::Right), "Correto");
    EXPECT_STREQ(answer_message(AnswerOutcome::Wrong), "Ainda não: tente de novo");
    ASSERT_TRUE(challenge.solved);
    char code[completion_code_length + 1];
    // The winning answer spelt the name " ana   LIMA ", yet the code must equal the one for "Ana
    // Lima" with 4 attempts, since the teacher checks it against the name as pasted.
    completion_code(challenge.key, "Ana Lima", 4, code);
    EXPECT_STREQ(challenge.code, code);
    // The messages must not give the hidden value away.
    for (const char* m : {answer_message(AnswerOutcome::Right), answer_message(AnswerOutcome::Wrong),
                          answer_message(AnswerOutcome::NotANumber)})
        EXPECT_EQ(std::string(m).find("50"), std::string::npos) << m;

    // the period, with a point for the comma
    ASSERT_TRUE(read_text("k=50\nmassa=2\noculto=massa\npergunta=periodo\ntolerancia=1\n"));
    EXPECT_EQ(report(), "");
    // 2π·√(2/50) is 2π·0,2, about 1,2566 s. One percent of that allows roughly 1,244 to 1,269, so
    // 1.24 fails and 1.25 passes.
    const long double period = 2 * pi_ld * std::sqrt(2.0L / 50);
    EXPECT_NEAR(challenge.answer, period, 1e-15);
    EXPECT_EQ(answer_challenge("Rui", "1.24"), AnswerOutcome::Wrong);  // 1,3 % off
    EXPECT_EQ(answer_challenge("Rui", "1.25"), AnswerOutcome::Right);
    EXPECT_STREQ(question_label(), "Período (s)");

    // a hidden value of 0 takes an answer within the fields' last decimal
    ASSERT_TRUE(read_text("oculto=atrito\npergunta=atrito\n"));
    EXPECT_EQ(answer_challenge("Rui", "0,1"), AnswerOutcome::Wrong);
    EXPECT_EQ(answer_challenge("Rui", "0"), AnswerOutcome::Right);
    // no question: nothing to answer
    ASSERT_TRUE(read_text("oculto=fase\n"));
    EXPECT_EQ(answer_challenge("Rui", "0"), AnswerOutcome::NoQuestion);
    clear_lesson();
}

// Plays a page reload by reading the lesson again, which sets the count back to 0, and then
// restoring the text that write_challenge_progress had produced.
TEST(Challenge, KeptProgressContinuesTheCountAndCannotLowerOrForgeIt) {
    ASSERT_TRUE(read_text(teacher_lesson));
    char id[challenge_progress_id_size], kept[challenge_progress_capacity];
    challenge_progress_id(id);
    // Returning 0 means there is nothing to keep until a first answer has been counted.
    EXPECT_EQ(write_challenge_progress(kept), 0u);  // nothing counted yet
    EXPECT_EQ(answer_challenge("Ana Lima", "40"), AnswerOutcome::Wrong);
    EXPECT_EQ(answer_challenge("Ana Lima", "41"), AnswerOutcome::Wrong);
    ASSERT_GT(write_challenge_progress(kept), 0u);
    // Copied out because kept is written again below, while this state of two wrong answers is
    // restored twice later on.
    const std::string two_wrong = kept;

    // a reload: the same lesson, its key and the count it had
    ASSERT_TRUE(read_text(teacher_lesson));
    char again[challenge_progress_id_size];
    challenge_progress_id(again);
    EXPECT_STREQ(again, id);
    EXPECT_EQ(challenge.attempts, 0);
    restore_challenge_progress(two_wrong);
    EXPECT_EQ(challenge.attempts, 2);
    EXPECT_STREQ(challenge.name, "Ana Lima");
    // The name comes back with the count, so reloading is no way to go on under another name.
    EXPECT_EQ(answer_challenge("Outra Pessoa", "50"), AnswerOutcome::NameChanged);
    EXPECT_EQ(answer_challenge("Ana Lima", "50"), AnswerOutcome::Right);
    EXPECT_EQ(challenge.attempts, 3);
    // A copy is needed: the next read replaces the challenge, and this code is compared with the
    // restored one afterwards.
    const std::string code = challenge.code;
    ASSERT_GT(write_challenge_progress(kept), 0u);
    const std::string solved = kept;

    // a right answer stays right, with the same code
    ASSERT_TRUE(read_text(teacher_lesson));
    restore_challenge_progress(solved);
    EXPECT_TRUE(challenge.solved);
    EXPECT_EQ(challenge.code, code);
    // Once solved, even a wrong value gives Right again and leaves the count at 3, so the code
    // does not change.
    EXPECT_EQ(answer_challenge("Ana Lima", "1"), AnswerOutcome::Right);
    EXPECT_EQ(challenge.attempts, 3);

    // what a student might write into the storage instead
    const char* refused[] = {
        "tentativas=1\nnome=Ana Lima\ncodigo=ABCDEFGH\n",  // a right answer without its code
        "tentativas=0\nnome=Ana Lima\ncodigo=\n",
        "tentativas=-3\nnome=Ana Lima\ncodigo=\n",
        "tentativas=2,5\nnome=Ana Lima\ncodigo=\n",
        "tentativas=2\nnome=\ncodigo=\n",
        "lixo",
    };
    // The lesson is read afresh for each text, so a count of 0 afterwards shows that the text was
    // ignored whole, not partly applied.
    for (const char* text : refused) {
        ASSERT_TRUE(read_text(teacher_lesson));
        restore_challenge_progress(text);
        EXPECT_EQ(challenge.attempts, 0) << text;
        EXPECT_FALSE(challenge.solved) << text;
    }
    // the code of another attempt count is refused too
    std::string other = solved;
    // 12 is the length of "tentativas=3". The code was made for 3 attempts, so claiming 1 with the
    // same code must fail, and the count is refused along with it.
    other.replace(other.find("tentativas=3"), 12, "tentativas=1");
    ASSERT_TRUE(read_text(teacher_lesson));
    restore_challenge_progress(other);
    EXPECT_FALSE(challenge.solved);
    EXPECT_EQ(challenge.attempts, 0);
    // kept progress never lowers a count already made
    ASSERT_TRUE(read_text(teacher_lesson));
    // Four wrong answers bring the count to 4; restoring the older text with 2 must leave it
    // there.
    for (const char* v : {"1", "2", "3", "4"}) answer_challenge("Ana Lima", v);
    restore_challenge_progress(two_wrong);
    EXPECT_EQ(challenge.attempts, 4);
    // another lesson has another key
    ASSERT_TRUE(read_text("k=60\nmassa=2\noculto=k\npergunta=k\n"));
    // The id follows the lesson, so progress kept for one challenge is not taken up by another.
    challenge_progress_id(again);
    EXPECT_STRNE(again, id);
    clear_lesson();
}

TEST(Challenge, CodesCheckedLineByLine) {
    ASSERT_TRUE(read_text(teacher_lesson));
    char ana[completion_code_length + 1], rui[completion_code_length + 1];
    completion_code(challenge.key, "Ana Lima", 3, ana);
    completion_code(challenge.key, "Rui", 1, rui);
    const std::string a = ana;
    EXPECT_EQ(a.size(), 8u);
    // The codes avoid characters easily confused when copied by hand: 0 with O and 1 with I.
    EXPECT_EQ(a.find_first_of("01OI"), std::string::npos);
    EXPECT_NE(a, rui);

    CodeLine r = check_code_line(challenge.key, "Ana Lima: " + a);
    EXPECT_EQ(r.verdict, CodeVerdict::Valid);
    EXPECT_STREQ(r.name, "Ana Lima");
    // The pasted line holds only a name and a code, so the 3 attempts have to be found again from
    // the code itself.
    EXPECT_EQ(r.attempts, 3);
    // every single character changed, to every other letter of the codes
    int refused = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (const char* c = code_alphabet; *c; ++c) {
            // Skips the letter already there, which would leave the code valid.
            if (*c == a[i]) continue;
            std::string changed = a;
            changed[i] = *c;
            EXPECT_EQ(check_code_line(challenge.key, "Ana Lima " + changed).verdict, CodeVerdict::Invalid) << changed;
            ++refused;
        }
    // 8 positions with 31 other letters each make 248 altered codes. The count also pins the
    // alphabet at 32 letters and proves that the loops ran.
    EXPECT_EQ(refused, 8 * 31);
    // another name, another lesson's key
    EXPECT_EQ(check_code_line(challenge.key, "Ana Lina " + a).verdict, CodeVerdict::Invalid);
    uint8_t other[sha256_size] = {};
    EXPECT_EQ(check_code_line(other, "Ana Lima " + a).verdict, CodeVerdict::Invalid);

    // Mixes the forms a pasted list may take: a colon, semicolon or spaces before the code, CRLF
    // and blank lines, a name alone, a code alone, and one cut to 6 characters. The blank second
    // line yields no output but still counts, which is why "só um nome" is reported as linha 4.
    // Caio's line has 8 characters in place and so is judged invalid, not malformed.
    const std::string list = "Ana Lima: " + a + "\r\n\n" + "rui;" + std::string(rui) + "\n" + "só um nome\n" + a +
                             "\n" + "Bia " + a.substr(0, 6) + "\n" + "Caio  " + std::string(ana).replace(0, 1, "9") +
                             "\n" + "  ana   lima   " + a + "  \n";
    char out[2048];
    check_code_list(list, out, sizeof out);
    EXPECT_EQ(std::string(out),
              "Ana Lima: válido, 3 tentativas\n"
              "rui: válido, 1 tentativa\n"
              "linha 4: não traz um nome e um código de 8 caracteres\n"
              "linha 5: não traz um nome e um código de 8 caracteres\n"
              "linha 6: não traz um nome e um código de 8 caracteres\n"
              "Caio: inválido\n"
              "ana   lima: válido, 3 tentativas\n");
    // lower case is the same code
    std::string lower = a;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    EXPECT_EQ(check_code_line(challenge.key, "Ana Lima " + lower).verdict, CodeVerdict::Valid);
    clear_lesson();
}

namespace {

// The sink for write_run_csv: out is the std::string whose address the test passes along, and the
// pieces are added in the order they arrive.
bool append(const char* data, size_t length, void* out) {
    static_cast<std::string*>(out)->append(data, length);
    return true;
}

}  // namespace

// Sets hidden_values directly, with no lesson involved, and compares the same record written with
// nothing hidden and with the spring constant hidden.
TEST(Challenge, CsvLeavesTheHiddenCellsOut) {
    RunRecord record{};
    record.parameters = default_parameters();
    record.instants_shown = 3;
    record.started = true;
    std::string plain;
    ASSERT_TRUE(write_run_csv(record, false, append, &plain));
    hidden_values = HiddenValues{hidden_bit(HiddenValue::SpringConstant), false};
    std::string hidden;
    ASSERT_TRUE(write_run_csv(record, false, append, &hidden));
    // Put back at once because it is global; left set, it would hide cells in whatever runs next.
    hidden_values = HiddenValues{};
    EXPECT_NE(plain.find("Constante Elástica da Mola (N/m);\"200,"), std::string::npos);
    EXPECT_NE(plain.find("Período (s);"), std::string::npos);
    // Hiding k alone is not enough: with the mass shown, the period gives it through T = 2π√(m/k),
    // and acceleration, force and energy lead to it as well. Those cells must go too.
    for (const char* gone : {"Constante Elástica", "Período", "Freqüência", "Aceleração", "Energia", "Força"})
        EXPECT_EQ(hidden.find(gone), std::string::npos) << gone << "\n" << hidden;
    EXPECT_NE(hidden.find("Massa do Corpo (Kg);\"10,"), std::string::npos);
    // The data row follows its header directly, with three cells under three titles, so the hidden
    // columns are dropped whole and not left empty.
    EXPECT_NE(
        hidden.find(
            "\r\nTempo (s);Posição (m);Velocidade (m/s)\r\n\"0,0000000000\";\"0,5000000000\";\"0,0000000000\"\r\n"),
        std::string::npos)
        << hidden;
}
