// Audio sources and clips. A source that plays leaves a record in the scene's
// audio log; the front end mixes what the log says, the headless build keeps
// it for tests.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"

namespace eng {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<float> samples;  // mono, -1 to 1
  float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0; }
};

struct AudioEvent {
  enum class Kind { Play, Stop } kind;
  std::shared_ptr<const AudioClip> clip;
  float volume;
  bool loop;
  uint64_t sourceId;
  double time;
};

// Everything played since the front end last took it.
class AudioLog {
 public:
  static AudioLog& Instance();
  void Add(AudioEvent e) { events_.push_back(std::move(e)); ++total_; }
  std::vector<AudioEvent> Take() { return std::exchange(events_, {}); }
  const std::vector<AudioEvent>& events() const { return events_; }
  uint64_t total() const { return total_; }
  // Plays of clips of this name still in the log.
  int CountPlays(std::string_view clipName) const;
  void Clear() { events_.clear(); }

 private:
  std::vector<AudioEvent> events_;
  uint64_t total_ = 0;
};

class AudioSource : public ComponentT<AudioSource> {
 public:
  std::shared_ptr<const AudioClip> clip;
  float volume = 1;
  bool loop = false;

  AudioSource();
  AudioSource(const AudioSource& o);
  // Starts the clip from its beginning (again, if it was playing).
  void Play();
  void Stop();
  bool isPlaying() const;
  uint64_t id() const { return id_; }

 private:
  uint64_t id_;
  double startedAt_ = -1;
  bool stopped_ = true;
};

}  // namespace eng
