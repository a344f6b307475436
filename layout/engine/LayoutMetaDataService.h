// The process-wide registry of layout algorithms, options and categories.
// Two locks, never held together: the instance lock guards only the shared
// slot; each service guards its maps with its own state lock, held around
// single map accesses only (never while a provider runs).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/engine/LayoutMetaData.h"

namespace kavel {

class LayoutMetaDataService;

struct DependencyTriple {
    std::string firstId;
    std::string secondId;
    Value value;
};

class ILayoutMetaDataProviderRegistry {
public:
    virtual ~ILayoutMetaDataProviderRegistry() = default;
    virtual void registerAlgorithm(std::shared_ptr<LayoutAlgorithmData> algorithm) = 0;
    virtual void registerOption(std::shared_ptr<LayoutOptionData> option) = 0;
    virtual void registerCategory(std::shared_ptr<LayoutCategoryData> category) = 0;
    virtual void addDependency(const std::string& sourceOptionId, const std::string& targetOptionId,
                               const Value& requiredValue) = 0;
    virtual void addOptionSupport(const std::string& algorithmId, const std::string& optionId,
                                  const Value& defaultValue) = 0;
};

class ILayoutMetaDataProvider {
public:
    virtual ~ILayoutMetaDataProvider() = default;
    virtual void apply(ILayoutMetaDataProviderRegistry& registry) = 0;
};

class LayoutMetaDataService : public std::enable_shared_from_this<LayoutMetaDataService> {
public:
    // What a metadata provider registers through.
    class Registry final : public ILayoutMetaDataProviderRegistry {
    public:
        explicit Registry(std::weak_ptr<LayoutMetaDataService> service) : service_(std::move(service)) {}
        void registerAlgorithm(std::shared_ptr<LayoutAlgorithmData> algorithm) override;
        void registerOption(std::shared_ptr<LayoutOptionData> option) override;
        void registerCategory(std::shared_ptr<LayoutCategoryData> category) override;
        void addDependency(const std::string& sourceOptionId, const std::string& targetOptionId,
                           const Value& requiredValue) override;
        void addOptionSupport(const std::string& algorithmId, const std::string& optionId,
                              const Value& defaultValue) override;
        // Resolves the recorded dependencies and supports against the service.
        void applyDependencies();
        const std::vector<DependencyTriple>& optionDependencies() const { return optionDependencies_; }
        const std::vector<DependencyTriple>& optionSupport() const { return optionSupport_; }

    private:
        std::weak_ptr<LayoutMetaDataService> service_;
        std::vector<DependencyTriple> optionDependencies_;
        std::vector<DependencyTriple> optionSupport_;
    };

    // The shared instance, created on first use.
    static std::shared_ptr<LayoutMetaDataService> instance();
    // Drops the shared instance; the next instance() is a fresh, empty one.
    static void unload();

    void registerAlgorithm(std::shared_ptr<LayoutAlgorithmData> algorithm);
    void registerOption(std::shared_ptr<LayoutOptionData> option);
    void registerCategory(std::shared_ptr<LayoutCategoryData> category);
    void registerLayoutMetaDataProviders(const std::vector<ILayoutMetaDataProvider*>& providers);

    std::shared_ptr<LayoutAlgorithmData> algorithmData(const std::string& id);
    // By current id, else by a legacy id.
    std::shared_ptr<LayoutOptionData> optionData(const std::string& id);
    std::shared_ptr<LayoutCategoryData> categoryData(const std::string& id);
    std::vector<std::shared_ptr<LayoutAlgorithmData>> algorithmData();
    std::vector<std::shared_ptr<LayoutOptionData>> optionData();
    std::vector<std::shared_ptr<LayoutCategoryData>> categoryData();
    // The one algorithm (or option) whose id ends with the text at a "."
    // boundary; none when there are several or none. Unique answers are cached.
    std::shared_ptr<LayoutAlgorithmData> algorithmDataBySuffix(const std::optional<std::string>& suffix);
    std::shared_ptr<LayoutOptionData> optionDataBySuffix(const std::string& suffix);
    std::shared_ptr<LayoutAlgorithmData> algorithmDataBySuffixOrDefault(const std::optional<std::string>& suffix,
                                                                        const std::optional<std::string>& defaultId);
    // Options that the algorithm knows (or the algorithm option) with the target.
    std::vector<std::shared_ptr<LayoutOptionData>> optionData(const LayoutAlgorithmData& algorithm,
                                                              LayoutOptionData::Target target);

    // Does id end with query at a "." boundary (or equal it)?
    static bool suffixMatches(const std::string& id, const std::string& query);

private:
    // Callers hold stateLock_.
    std::shared_ptr<LayoutAlgorithmData> algorithmEndingWith(const std::string& query);
    std::shared_ptr<LayoutOptionData> optionEndingWith(const std::string& query);

    std::mutex stateLock_;
    std::map<std::string, std::shared_ptr<LayoutAlgorithmData>> layoutAlgorithmMap_;
    std::map<std::string, std::shared_ptr<LayoutOptionData>> layoutOptionMap_;
    std::map<std::string, std::shared_ptr<LayoutOptionData>> legacyLayoutOptionMap_;
    std::map<std::string, std::shared_ptr<LayoutCategoryData>> layoutCategoryMap_;
    std::map<std::string, std::shared_ptr<LayoutAlgorithmData>> algorithmSuffixMap_;
    std::map<std::string, std::shared_ptr<LayoutOptionData>> optionSuffixMap_;
};

// An option key as written in a graph, in full: "vaz." stands for
// "org.kavel.vaz.".
std::string fullOptionId(std::string_view key);

}  // namespace kavel
