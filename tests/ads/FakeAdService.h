// An advertising service that answers on the calling thread and writes down
// what the game asked of it; the test delivers the notifications.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/AdService.h"

// Requests are written to one log in the order they arrive, as the call's name followed by its
// ids, while the answers come from plain fields that a test sets beforehand. Listeners handed in
// are kept and not called from here, so a notification happens when the test calls through the
// stored pointer. Such a pointer is null until the game has registered something. The queries that
// return status text answer without leaving a log entry.
class FakeAdService : public eng::AdService {
 public:
  std::vector<std::string> calls;
  // One flag answers both AutoReady and IsReady, so a test cannot make the two disagree.
  bool ready = false;
  bool eu = false;
  int consent = eng::ad::kConsentUnknown;
  std::shared_ptr<eng::AdLocationListener> location;
  std::shared_ptr<eng::AdInitListener> init;
  std::shared_ptr<eng::AdDownloadListenerBase> download;
  std::shared_ptr<eng::AdRewardVideoListenerBase> autoListener;
  std::string initKey;  // what Init was given as the app key
  eng::AdExtras lastShowExtras, lastLoadExtras;

  // Compares whole entries, so the ids belong to the text: Count("Load a") finds "Load a", while
  // Count("Load") does not.
  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }

  int GetConsentLevel() override {
    calls.push_back("GetConsentLevel");
    return consent;
  }
  bool IsEUTraffic() override {
    calls.push_back("IsEUTraffic");
    return eu;
  }
  void GetUserLocation(std::shared_ptr<eng::AdLocationListener> l) override {
    calls.push_back("GetUserLocation");
    location = std::move(l);
  }
  void ShowConsentDialog() override { calls.push_back("ShowConsentDialog"); }
  void SetDownloadListener(std::shared_ptr<eng::AdDownloadListenerBase> l) override {
    calls.push_back("SetDownloadListener");
    download = std::move(l);
  }
  // The log entry holds the app id alone; the key goes to initKey, so a test checks it separately.
  void Init(const std::string& appId, const std::string& appKey, std::shared_ptr<eng::AdInitListener> l) override {
    calls.push_back("Init " + appId);
    initKey = appKey;
    init = std::move(l);
  }
  void SetAutoListener(std::shared_ptr<eng::AdRewardVideoListenerBase> l) override {
    calls.push_back("SetAutoListener");
    autoListener = std::move(l);
  }
  void AddAutoLoadPlacements(const std::vector<std::string>& ids) override {
    calls.push_back("AddAutoLoad " + Join(ids));
  }
  void RemoveAutoLoadPlacements(const std::vector<std::string>& ids) override {
    calls.push_back("RemoveAutoLoad " + Join(ids));
  }
  bool AutoReady(const std::string& id) override {
    calls.push_back("AutoReady " + id);
    return ready;
  }
  void ShowAuto(const std::string& id, const eng::AdExtras& extras) override {
    calls.push_back("ShowAuto " + id);
    lastShowExtras = extras;
  }
  // The extras are dropped here, unlike in ShowAuto and Load, which keep the latest set for the
  // test to inspect.
  void SetAutoLocalExtra(const std::string& id, const eng::AdExtras&) override { calls.push_back("SetAutoLocalExtra " + id); }
  void EntryAutoScenario(const std::string& id, const std::string& sc) override {
    calls.push_back("EntryAutoScenario " + id + " " + sc);
  }
  std::string AutoStatus(const std::string& id) override { return "auto status of " + id; }
  void SetCustomData(const std::string& id, const eng::AdExtras&) override { calls.push_back("SetCustomData " + id); }
  void Load(const std::string& id, const eng::AdExtras& extras) override {
    calls.push_back("Load " + id);
    lastLoadExtras = extras;
  }
  void EntryScenario(const std::string& id, const std::string& sc) override {
    calls.push_back("EntryScenario " + id + " " + sc);
  }
  bool IsReady(const std::string& id) override {
    calls.push_back("IsReady " + id);
    return ready;
  }
  std::string CheckStatus(const std::string& id) override { return "status of " + id; }
  std::string CheckValidCache(const std::string& id) override { return "cache of " + id; }

 private:
  // Puts a list of ids into one log entry: {"a", "b"} becomes "a,b", so the order of the ids
  // matters when a test compares entries.
  static std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : ",") + x;
    return s;
  }
};
