/*
 * Runs a questionnaire in one window: an intro layout first, then a single page that is refilled
 * for each question from the QuestionData table. A tap on an answer sets chosen_, and next()
 * refuses to go on without one, stores the pick and shows the following question. The last
 * question has its own arrangement, with two answers side by side and a note field below. There
 * next() sends the gathered picks and the note as one array and closes the window.
 */
#include "app/views/activities/QuestionWnd.h"

#include <algorithm>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/ActivityCommand.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "app/table/TblManager.h"
#include "app/table/rows/TblRows.h"
#include "app/views/activities/EventWndKit.h"
#include "app/views/social/NoteInput.h"
#include "common/DownTip.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/ui/LayoutLoader.h"

using engine::Value;

// create() does not attach the window, so it is added here. With a null parent the caller gets it
// back unattached.
WND_CATALOGUE(QuestionWnd, [](engine::Node* parent) {
    auto w = QuestionWnd::create();
    if (parent) parent->addChild(w, eventwnd::kWndZ);
    return w;
});

namespace {

constexpr engine::Color3B kCream{255, 244, 214};
constexpr engine::Color3B kGreen{108, 203, 111};
constexpr engine::Color3B kYellow{255, 214, 90};
constexpr engine::Color3B kBrown{90, 42, 16};
constexpr float kAnswerX = 110;
constexpr float kFirstRowY = 320;
constexpr const char* kDotOff = "Activity/question/questiondot1.png";
constexpr const char* kDotOn = "Activity/question/questiondot2.png";
constexpr std::array<const char*, QuestionWnd::ANSWER_NUM> kLetters{"A:", "B:", "C:", "D:"};

std::string text(std::string_view k) { return Lang::instance().parse(k); }

// Searches the whole table for a matching _Id, as the table's own keys are not relied on. It
// returns null when the table is absent or has no such row. A row without an id counts as 0, which
// no question uses, because they start at 1.
std::shared_ptr<const QuestionData> row(int n) {
    auto all = TblManager::instance().GetTblAllData("QuestionData");
    if (!all) return nullptr;
    for (const auto& [key, r] : *all) {
        auto q = std::static_pointer_cast<const QuestionData>(r);
        if (q->_Id.intOr(0) == n) return q;
    }
    return nullptr;
}

std::string answerOf(const QuestionData& q, int i) {
    switch (i) {
        case 1: return q._AnswerA.str();
        case 2: return q._AnswerB.str();
        case 3: return q._AnswerC.str();
        default: return q._AnswerD.str();
    }
}

}  // namespace

QuestionWnd::QuestionWnd() : Wnd({}, WndParams{nullptr, 0, 1, true, {}, {}}) { setName("QuestionWnd"); }

QuestionWnd::~QuestionWnd() = default;

std::shared_ptr<QuestionWnd> QuestionWnd::create() { return makeWnd<QuestionWnd>(); }

// Builds both layouts and every widget once; later questions only change texts, positions and
// visibility. The layouts are attached first, because the lookups by name that follow search the
// window's children.
void QuestionWnd::onOpen() {
    addDim();
    const float scale = getScaleH();
    intro_ = engine::LayoutLoader::instance().load(INTRO_LAYOUT);
    page_ = engine::LayoutLoader::instance().load(PAGE_LAYOUT);
    for (const auto& l : {intro_, page_}) {
        eventwnd::placeLayout(l, Value::object(), scale);
        addChild(l);
    }
    page_->setVisible(false);

    auto startBtn = need<engine::Button>("startBtn");
    startBtn->setTitleText(text(LangConst::LOBBY_WATCH_TUTORIAL));
    startBtn->setTitleFontSize(30);
    startBtn->setTitleColor(kBrown);
    onClick(startBtn, &QuestionWnd::start);
    setKeyText("introTitle", LangConst::ACTIVITY_QUESTION);
    setKeyText("introText", LangConst::ACTIVITY_QUESTION_REWARD);
    // Both layouts may carry a button of the same name, so each is searched by itself. A single
    // lookup on the window would find just one of them.
    for (const auto& l : {intro_, page_})
        if (auto c = l->findAs<engine::Button>("closeBtn")) onClick(c, [this] { dispose(); });
    setKeyText("Label", LangConst::ACTIVITY_QUESTION);
    next_ = need<engine::Button>("nextBtn");
    onClick(next_, &QuestionWnd::next);

    // The highlight is drawn at order 1, below the dots and texts at 2, so it lies behind the
    // answer it marks.
    highlight_ = std::make_shared<engine::Sprite>("Activity/question/questionselectedbg.png");
    highlight_->setName("choiceHighlight");
    highlight_->setVisible(false);
    page_->addChild(highlight_, 1);
    questionLabel_ = std::make_shared<engine::Text>("", "Arial", 30);
    questionLabel_->setName("questionLabel");
    questionLabel_->setTextColor(kYellow);
    questionLabel_->setTextAreaSize({700, 75});
    questionLabel_->setTextHorizontalAlignment(engine::TextHAlign::Left);
    questionLabel_->setTextVerticalAlignment(engine::TextVAlign::Center);
    questionLabel_->setPosition({427, 385});
    page_->addChild(questionLabel_, 2);
    for (int i = 0; i < ANSWER_NUM; ++i) {
        const float y = kFirstRowY - ROW_PITCH * static_cast<float>(i);
        auto dot = std::make_shared<engine::Sprite>(kDotOff);
        dot->setName("answerDot" + std::to_string(i + 1));
        // The home places are kept because the last question moves the second answer. showQuestion
        // puts things back from here, and selectAnswer takes the highlight's height from here.
        dotHome_[static_cast<size_t>(i)] = {kAnswerX, y};
        dot->setPosition(dotHome_[static_cast<size_t>(i)]);
        page_->addChild(dot, 2);
        auto t = std::make_shared<engine::Text>("", "Arial", 34);
        t->setName("answerText" + std::to_string(i + 1));
        t->setTextAreaSize({700, 40});
        t->setTextHorizontalAlignment(engine::TextHAlign::Left);
        t->setTextVerticalAlignment(engine::TextVAlign::Center);
        t->setAnchorPoint({0, 0.5f});
        textHome_[static_cast<size_t>(i)] = {kAnswerX + 24, y};
        t->setPosition(textHome_[static_cast<size_t>(i)]);
        page_->addChild(t, 2);
        dots_[static_cast<size_t>(i)] = dot;
        answerTexts_[static_cast<size_t>(i)] = t;
        // Each pair of listeners needs its own answer number, so it is copied into the lambda.
        // Text and dot share the handler, and the weak pointer makes a tap after closing harmless.
        const int which = i + 1;
        std::weak_ptr<Node> weak = weak_from_this();
        auto choose = [weak, which] {
            if (auto s = std::static_pointer_cast<QuestionWnd>(weak.lock())) s->selectAnswer(which);
        };
        ::addTouchListener(t, choose);
        ::addTouchListener(dot, choose);
    }

    NoteInput::Params np;
    np.displayLines = 6;
    np.coverFields = 6;
    np.maxChars = 1000;
    np.placeholder = text(LangConst::ACTIVITY_QUESTION_INPUT);
    np.width = 700;
    np.fontSize = 24;
    np.lineGap = 30;
    np.coverGap = 30;
    note_ = NoteInput::create(np);
    note_->setName("questionNote");
    auto noteBg = std::make_shared<engine::Sprite>("Activity/question/questionInput.png");
    noteBg->setName("questionInput");
    // A little short of its picture, so that it keeps clear of the next button.
    noteBg->setPosition({427, 192});
    noteBg->setScaleY(0.94f);
    page_->addChild(noteBg, 1);
    note_->setPosition({80, 272});
    page_->addChild(note_, 3);
    // Must stay last: it uses the note, the highlight, the dots and the texts made above.
    showQuestion(1);
}

bool QuestionWnd::introShown() const { return intro_->isVisible(); }

void QuestionWnd::start() {
    intro_->setVisible(false);
    page_->setVisible(true);
    showQuestion(1);
}

// Fills the page for question n and clears the previous pick, so each question starts unanswered.
// The shared widgets are first returned to their normal look and place, and then the last
// question's changes are laid on top. If the table has no row, only the number shows, as in "3:",
// with no answers.
void QuestionWnd::showQuestion(int n) {
    question_ = n;
    chosen_ = 0;
    highlight_->setVisible(false);
    const bool last = n == QUESTION_NUM;
    if (auto bg = page_->findByName("questionInput")) bg->setVisible(last);
    note_->setVisible(last);
    setKeyText("nextBtn", last ? LangConst::ACTIVITY_QUESTION_REWARD : LangConst::ACTIVITY_NEXT);
    // The longer caption of the last page takes a smaller size.
    next_->setTitleFontSize(last ? 22 : 30);
    auto q = row(n);
    questionLabel_->setString(std::to_string(n) + ":" + (q ? q->_Question.str() : std::string()));
    for (int i = 1; i <= ANSWER_NUM; ++i) {
        auto& t = answerTexts_[static_cast<size_t>(i - 1)];
        auto& d = dots_[static_cast<size_t>(i - 1)];
        t->setTextColor(kCream);
        d->setTexture(kDotOff);
        t->setPosition(textHome_[static_cast<size_t>(i - 1)]);
        d->setPosition(dotHome_[static_cast<size_t>(i - 1)]);
        const std::string a = q ? answerOf(*q, i) : std::string();
        // An empty table cell means the question has fewer answers. Its text and dot are hidden,
        // and selectAnswer turns down hidden answers.
        t->setString(a.empty() ? "" : std::string(kLetters[static_cast<size_t>(i - 1)]) + a);
        t->setVisible(!a.empty());
        d->setVisible(!a.empty());
    }
    if (last) {
        // The second answer stands on the first answer's row, to its right.
        const float x = kAnswerX + 360;
        dots_[1]->setPosition({x, kFirstRowY});
        answerTexts_[1]->setPosition({x + 24, kFirstRowY});
        answerTexts_[0]->setTextAreaSize({330, 40});
        answerTexts_[1]->setTextAreaSize({330, 40});
    } else {
        answerTexts_[0]->setTextAreaSize({700, 40});
        answerTexts_[1]->setTextAreaSize({700, 40});
    }
}

bool QuestionWnd::answerShown(int i) const { return answerTexts_.at(static_cast<size_t>(i - 1))->isVisible(); }
std::string QuestionWnd::answerText(int i) const { return answerTexts_.at(static_cast<size_t>(i - 1))->getString(); }
std::string QuestionWnd::questionText() const { return questionLabel_->getString(); }

void QuestionWnd::selectAnswer(int i) {
    // The range check has to come first: answerShown uses at(), which throws for an index outside
    // the four answers.
    if (i < 1 || i > ANSWER_NUM || !answerShown(i)) return;
    chosen_ = i;
    for (int k = 1; k <= ANSWER_NUM; ++k) {
        answerTexts_[static_cast<size_t>(k - 1)]->setTextColor(k == i ? kGreen : kCream);
        dots_[static_cast<size_t>(k - 1)]->setTexture(k == i ? kDotOn : kDotOff);
    }
    // The highlight is a bar centred on the page at a row's height. On the last question two
    // answers share the first row, so it could not tell them apart, and the green text and lit dot
    // mark the choice alone.
    if (question_ < QUESTION_NUM) {
        highlight_->setPosition({427, textHome_[static_cast<size_t>(i - 1)].y});
        highlight_->setVisible(true);
    }
}

void QuestionWnd::next() {
    if (chosen_ == 0) {
        DOWNTIP::show(text(LangConst::ACTIVITY_NOT_CHOICE));
        return;
    }
    if (question_ < QUESTION_NUM) {
        // The pick has to be stored before showQuestion, which sets chosen_ back to 0.
        answers_.push_back(chosen_);
        showQuestion(question_ + 1);
        return;
    }
    // The array holds the stored answer numbers in question order, followed by one object with the
    // note. Picks of 2, 1 and 4 give [2, 1, 4, {note}]. The note is read here, while the window
    // still exists.
    Value list = Value::array();
    for (int a : answers_) list.push_back(a);
    list.push_back(Value{{"addtion", note_->text()}});
    ActivityCommand::instance().onGetQuestionReward(list);
    dispose();
}
