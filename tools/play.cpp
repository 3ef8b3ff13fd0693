// `lookbook play STORY_ID`: plays a story through the sequence protocol, as the host does.
#include <iostream>
#include <map>
#include <sstream>

#include "cli.hpp"
#include "lookbook/layer.hpp"

namespace lookbook::cli {
namespace {

// Used for standing positions and for name plates alike. Only 1, 2 and 5 have words; 3 gives
// "position 3".
std::string sideName(std::int64_t pos) {
  switch (pos) {
    case 1: return "left";
    case 2: return "right";
    case 5: return "centre";
    default: return "position " + std::to_string(pos);
  }
}

std::string emotionName(std::int64_t emotion) {
  auto name = memberName(storyVocabulary().STORY_EMOTION, emotion);
  return name.empty() ? std::to_string(emotion) : name;
}

// Stream output drops trailing zeros: 0.5 shows as "0.5" and 2.0 as "2", where std::to_string
// would give "0.500000" and "2.000000".
std::string formatNumber(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// A readable transcript of what the host would show and play.
class TranscriptView : public StoryViewObject {
 public:
  explicit TranscriptView(std::string storyId) : storyId_(std::move(storyId)) {}

  std::vector<std::string> getIDs() override { return {storyId_}; }
  void openSequence(std::int64_t seq) override { std::cout << "\n-- sequence " << seq << " --\n"; }
  void closeSequence(std::int64_t) override {}
  void finishStory() override { std::cout << "\n== end of story " << storyId_ << " ==\n"; }

  void exeStoryCommand(std::int64_t id, StoryCommandParam p) override {
    // The branches below go by member name, not by number. An id without a name gives "", matches
    // none of them and ends in the last branch.
    std::string name = commandName(id);
    const auto& data = p.data;
    const auto& ch = p.character;
    const auto& anim = p.animation;
    // A missing file shows as "(none)", while a missing text shows as nothing. Both lambdas check
    // the group before the key, since either may be absent.
    auto file = [&] { return data && data->file ? *data->file : std::string("(none)"); };
    auto text = [&] { return data && data->text ? *data->text : std::string(); };
    // Type 2 is read as a fade in and 3 as a fade out. A command without an animation group leaves
    // both false.
    bool fadeIn = anim && anim->type == 2;
    bool fadeOut = anim && anim->type == 3;
    if (name == "PLAYSERIF") {
      printLine(p);
    } else if (name == "VIEWSETBG") {
      std::cout << "  [background] " << file() << (fadeIn ? " (fades in)" : "") << '\n';
    } else if (name == "VIEWSETMAINTITLE") {
      std::cout << "  [main title] " << text() << '\n';
    } else if (name == "VIEWSETTITLE") {
      std::cout << "  [episode title] " << text() << '\n';
    } else if (name == "VIEWSHOWPOPUP") {
      std::cout << "  [pop-up] kind "
                << (p.subparameter && p.subparameter->id1 ? std::to_string(*p.subparameter->id1)
                                                          : "?")
                << (p.subparameter && p.subparameter->text1 ? " \"" + *p.subparameter->text1 + "\""
                                                            : "")
                << '\n';
    } else if (name == "VIEWANIMATION") {
      std::cout << "  [view "
                << (fadeIn    ? "fades in"
                    : fadeOut ? "fades out"
                              : "animation")
                << "]" << (anim && anim->time ? " over " + formatNumber(*anim->time) : "") << '\n';
    } else if (name == "VIEWHIDEHEADER") {
      std::cout << "  [header hidden]\n";
    } else if (name == "VIEWSETOVERBG") {
      std::cout << "  [over-background] " << file() << '\n';
    } else if (name == "SOUND_BGM") {
      std::cout << "  [music] " << file() << '\n';
    } else if (name == "SOUND_SE") {
      std::cout << "  [sound] " << file() << '\n';
    } else if (name == "CHARACTER_SET" || name == "CHARACTER_UNSET") {
      // Entering and leaving share this branch. Position, look and emotion are told only on
      // entering; a fade is told for both.
      bool set = name == "CHARACTER_SET";
      std::cout << "  [" << (set ? "enters" : "leaves") << "] " << who(ch ? ch->id : std::nullopt);
      if (set && ch && ch->pos) std::cout << " at " << sideName(*ch->pos);
      if (set && ch && ch->type) std::cout << ", look " << *ch->type;
      if (set && ch && ch->emotion) std::cout << ", " << emotionName(*ch->emotion);
      if (fadeIn) std::cout << ", fading in";
      if (fadeOut) std::cout << ", fading out";
      std::cout << '\n';
    } else if (name == "AVATAR_CHANGECLOTHES") {
      std::cout << "  [avatar changes clothes] " << (ch && ch->itemparts ? *ch->itemparts : "")
                << '\n';
    } else if (name == "AVATAR_RESTORE") {
      std::cout << "  [avatar wears her own clothes again]\n";
    } else if (name == "DELAY") {
      std::cout << "  [pause" << (anim && anim->time ? " " + formatNumber(*anim->time) : "")
                << "]\n";
    } else if (name.starts_with("RVT_")) {
      // Cuts the four characters of the prefix, so a name "RVT_ABC" would print as "animation file
      // ABC".
      std::cout << "  [animation file " << name.substr(4) << "] " << file()
                << (data && data->text ? " <- " + *data->text : "") << '\n';
    } else {
      // Catches whatever has no wording above and prints its whole parameter record as JSON, so a
      // command new to the vocabulary still appears in the transcript with its data.
      std::cout << "  [" << (name.empty() ? "command " + std::to_string(id) : name) << "] "
                << toJson(p).dump() << '\n';
    }
  }

 private:
  std::string who(std::optional<std::int64_t> id) const {
    // Names come from the lines already printed, as staging commands are shown by id alone. A
    // character 5 who has spoken as "Rin" shows as "Rin (character 5)"; before that it is just
    // "character 5".
    if (!id) return "(nobody)";
    if (*id == MYAVATAR_ID) return "the avatar";
    auto plate = plates_.find(*id);
    std::string label = "character " + std::to_string(*id);
    return plate == plates_.end() ? label : plate->second + " (" + label + ")";
  }

  void printLine(const StoryCommandParam& p) {
    const auto& ch = p.character;
    std::string speaker = "(narration)";
    if (ch) {
      // Remembers the name for who(). A plate of question marks, in plain or full-width form,
      // hides the speaker and is left out, so it cannot replace a name already learnt. A later
      // real name does replace an earlier one.
      if (ch->id && ch->name && *ch->name != "???" && *ch->name != "？？？")
        plates_[*ch->id] = *ch->name;
      // A name on the line wins over a remembered one, even a plate of question marks, and the id
      // follows it: "Rin [5]". Without a name, who() supplies the label, which brings its own id.
      // A line with no character group stays "(narration)".
      speaker = ch->name ? *ch->name : who(ch->id);
      if (ch->name && ch->id) speaker += " [" + std::to_string(*ch->id) + "]";
    }
    std::vector<std::string> notes;
    if (ch && ch->namepos) notes.push_back("plate " + sideName(*ch->namepos));
    if (ch && ch->emotion) notes.push_back(emotionName(*ch->emotion));
    if (ch && ch->balloon) notes.push_back("balloon " + std::to_string(*ch->balloon));
    if (p.data && p.data->file) notes.push_back("voice " + *p.data->file);
    // The key is optional and an absent one does not equal false, so the note appears only when
    // the story sends false outright.
    if (p.data && p.data->afterclose == false) notes.push_back("window stays open");
    std::cout << "  " << speaker;
    if (!notes.empty()) {
      std::cout << " (";
      // The brackets and commas are written only when there are notes, so a bare line reads "Rin
      // [5]:" with its text below.
      for (std::size_t i = 0; i < notes.size(); ++i) std::cout << (i ? ", " : "") << notes[i];
      std::cout << ")";
    }
    std::cout << ":\n    " << indentText(p.data && p.data->text ? *p.data->text : "", "    ")
              << '\n';
  }

  std::string storyId_;
  std::map<std::int64_t, std::string> plates_;
};

// One JSON object per line for every log line and every call on the view object.
class JsonlView : public StoryViewObject {
 public:
  explicit JsonlView(std::string storyId) : storyId_(std::move(storyId)) {}

  std::vector<std::string> getIDs() override {
    // Even this query is written out, so the output shows the calls in the order they came, not
    // just those that carry story content.
    emit({{"event", "getIDs"}});
    return {storyId_};
  }
  void openSequence(std::int64_t seq) override { emit({{"event", "openSequence"}, {"seq", seq}}); }
  void exeStoryCommand(std::int64_t id, StoryCommandParam param) override {
    // The id is always sent beside the name, because the name is empty for an id that the
    // vocabulary lacks.
    emit({{"event", "command"}, {"id", id}, {"name", commandName(id)}, {"param", toJson(param)}});
  }
  void closeSequence(std::int64_t seq) override {
    emit({{"event", "closeSequence"}, {"seq", seq}});
  }
  void finishStory() override { emit({{"event", "finishStory"}}); }

  // Static because the log sink in runPlay needs it before a view exists. Log lines and view calls
  // thus go through the same writer and stand in the order they happened.
  static void emit(const Json& event) { std::cout << event.dump() << '\n'; }

 private:
  std::string storyId_;
};

}  // namespace

int runPlay(const Arguments& arguments) {
  if (arguments.positional.size() != 1) throw UsageError("play takes one story id");
  const std::string& storyId = arguments.positional.front();
  bool jsonl = arguments.format == Format::Jsonl;
  std::shared_ptr<StoryViewObject> view;
  bool finished = false;
  if (jsonl) {
    // The sink is set before the view is built and entered, so lines logged while the story is
    // being opened are in the output too.
    startLayer(arguments, [](std::string_view line) {
      JsonlView::emit({{"event", "log"}, {"text", std::string(line)}});
    });
  } else {
    // The transcript drops log lines altogether, unlike the text form of the other commands, which
    // sends them to standard output.
    startLayer(arguments, [](std::string_view) {});
  }

  // Wraps the printing view so the loop below knows when the story has finished.
  class Tracking : public StoryViewObject {
   public:
    // Keeps the address of the caller's flag, so that flag must outlive every finishStory call. In
    // runPlay it is a local variable declared ahead of this object.
    Tracking(std::shared_ptr<StoryViewObject> inner, bool& finished)
        : inner_(std::move(inner)), finished_(&finished) {}
    std::vector<std::string> getIDs() override { return inner_->getIDs(); }
    void openSequence(std::int64_t seq) override { inner_->openSequence(seq); }
    void exeStoryCommand(std::int64_t id, StoryCommandParam param) override {
      inner_->exeStoryCommand(id, std::move(param));
    }
    void closeSequence(std::int64_t seq) override {
      inner_->closeSequence(seq);
      // Noted only once the printing view has handled the close. This is the number that the loop
      // below reports back as finished.
      last_ = seq;
    }
    void finishStory() override {
      inner_->finishStory();
      *finished_ = true;
    }
    std::int64_t last() const { return last_; }

   private:
    std::shared_ptr<StoryViewObject> inner_;
    bool* finished_;
    // Stays 0 until a first sequence has closed, so an input that ends before then is reported as
    // "after sequence 0".
    std::int64_t last_ = 0;
  };

  if (jsonl)
    view = std::make_shared<JsonlView>(storyId);
  else
    view = std::make_shared<TranscriptView>(storyId);
  auto tracking = std::make_shared<Tracking>(view, finished);
  // Printed before StoryView_enter, so that whatever the view prints during that call stands below
  // the heading.
  if (!jsonl) std::cout << "== story " << storyId << " ==\n";
  StoryView_enter(tracking);
  // Each pass reports the sequence that closed last, and the calls on `tracking` move things on:
  // closeSequence changes the number, finishStory sets the flag. If the story is already finished
  // when StoryView_enter returns, the loop does not run at all.
  while (!finished) {
    if (arguments.interactive) {
      std::cout << "  (Enter for the next sequence)" << std::flush;
      std::string ignored;
      // Any line will do, an empty one included; only the end of the input fails. Throwing stops
      // the command there with exit status 1, instead of playing on with nobody pressing Enter.
      if (!std::getline(std::cin, ignored)) {
        throw CommandError("the input ended before story " + storyId +
                           " finished (after sequence " + std::to_string(tracking->last()) + ")");
      }
    }
    StoryView_finishSequence(static_cast<std::int64_t>(tracking->last()));
  }
  // Reached only once finishStory has been called, so the view is left after the story's closing
  // line has been written.
  StoryView_exit();
  return 0;
}

}  // namespace lookbook::cli
