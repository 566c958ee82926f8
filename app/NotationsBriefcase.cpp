/*
 * Finds the set of notations that applies to an image and tells its sinks when a choice or a set
 * file changes. A key made from the image path leads through m_list to a set name, and the name
 * leads through m_loaded or the briefcase to the set, with the default set and then an empty one
 * as fallbacks. The holder creates this object on first use, and GetCurrent makes the holder
 * reachable from elsewhere.
 */
#include "app/NotationsBriefcase.h"

#include "app/ActiveNotationsDialog.h"
#include "platform/dravune/DravunePaths.h"
#include "platform/framework/ModalRunner.h"
#include "platform/pellisk/CNotationsBriefcase.h"

#include <QDir>

namespace tessaro {

namespace {

constexpr const char* kListFileName = "selected_notations.list";

NotationsBriefcaseHolder* g_currentHolder = nullptr;

// Initializing this constant is what runs AddMaker, so the maker is registered without a call from
// other code.
[[maybe_unused]] const bool g_registered = MainFrameCompanions::AddMaker(
    "notations", [](CMainFrame&) { return std::make_unique<NotationsBriefcaseHolder>(); });

} // namespace

NotationsBriefcase::NotationsBriefcase(const QString& dataFolder)
    : m_briefcase(std::make_unique<CNotationsBriefcase>(dataFolder)),
      m_list(dataFolder.isEmpty() ? QString() : QDir(dataFolder).filePath(QLatin1String(kListFileName))),
      m_empty(std::make_shared<const CLegacyNotations>())
{
    // An empty data folder leaves the list without a path, and it is then neither read nor
    // written.
    if (!m_list.GetPath().isEmpty())
        m_list.Read();
    connect(m_briefcase.get(), &CNotationsBriefcase::SetFilesChanged, this,
            &NotationsBriefcase::OnSetFilesChanged);
}

NotationsBriefcase::~NotationsBriefcase()
{
    if (!m_list.GetPath().isEmpty())
        m_list.Write();
}

QString NotationsBriefcase::GetLocalDataFolder()
{
    const QString folder = QDir(GetUserDataFolder()).filePath(QStringLiteral("Calvetro LD"));
    return EnsureFolder(folder) ? folder : QString();
}

std::shared_ptr<const CLegacyNotations> NotationsBriefcase::LoadSet(const QString& name)
{
    std::shared_ptr<const CLegacyNotations> set = m_briefcase->LoadSet(name);
    // A failed load stores nothing and leaves an earlier copy under that name in place.
    if (set)
        m_loaded[name] = set;
    return set;
}

std::shared_ptr<const CLegacyNotations> NotationsBriefcase::GetSelectedNotations(const QString& imagePath,
                                                                                 QString* setName)
{
    QString name = m_list.FindBest(SelectedNotationsList::MakeNotationsKey(imagePath));
    std::shared_ptr<const CLegacyNotations> set;
    if (const auto loaded = m_loaded.find(name); loaded != m_loaded.end())
        set = loaded->second;
    else
        set = LoadSet(name);
    if (!set && name != QLatin1String(CNotationsBriefcase::kDefaultSet)) {
        // The default set is read again even when loaded: the chosen set's file may have gone
        // together with it. A caller holding the old copy keeps it.
        name = QLatin1String(CNotationsBriefcase::kDefaultSet);
        set = LoadSet(name);
        if (!set)
            m_loaded.erase(name);
    }
    // The empty set keeps the result from being null, which CreateNotationsFor relies on when it
    // dereferences it. setName receives the name of the set returned, which may differ from the
    // one chosen for the image.
    if (!set) {
        name = QLatin1String(kNoSetName);
        set = m_empty;
    }
    if (setName)
        *setName = name;
    return set;
}

std::unique_ptr<CLegacyNotations> NotationsBriefcase::CreateNotationsFor(const QString& imagePath)
{
    const std::shared_ptr<const CLegacyNotations> set = GetSelectedNotations(imagePath);
    // Works on a copy because the set is const and shared with other callers. Subtracting the set
    // from its own copy keeps whatever Subtract does not remove, which a newly constructed object
    // would lack.
    auto notations = std::make_unique<CLegacyNotations>(*set);
    notations->Subtract(*set);
    notations->SetReadOnly(true);
    notations->ClearChanged();
    return notations;
}

void NotationsBriefcase::SelectNotations(const QString& imagePath, const QString& setName)
{
    m_list.Select(SelectedNotationsList::MakeNotationsKey(imagePath), setName);
    if (!m_list.GetPath().isEmpty())
        m_list.Write();
    NotifyChanged();
}

void NotationsBriefcase::ShowActiveNotationsDialog(const QString& imagePath, QWidget* parent)
{
    ActiveNotationsDialog dialog(*this, imagePath, parent);
    ModalRunner::Run(dialog);
}

void NotationsBriefcase::InstallNotationsOnce()
{
    if (!m_briefcase->IsNotationsInstalled())
        m_briefcase->InstallNotations();
}

void NotationsBriefcase::OnSetFilesChanged(const QStringList& names)
{
    // The entries go before the sinks are told, so a sink that asks again has the set loaded anew.
    // Callers still holding the old pointer keep the old set.
    for (const QString& name : names)
        m_loaded.erase(name);
    NotifyChanged();
}

void NotationsBriefcase::NotifyChanged()
{
    NotifySinks(&NotationsBriefcaseEventSink::OnBriefcaseChanged);
}

NotationsBriefcaseHolder::NotationsBriefcaseHolder(QString dataFolder)
    : m_dataFolder(std::move(dataFolder)), m_previous(g_currentHolder)
{
    g_currentHolder = this;
}

NotationsBriefcaseHolder::~NotationsBriefcaseHolder()
{
    // Holders act as a stack: the one constructed last is current, and its end brings back the one
    // before, which must still exist then.
    if (g_currentHolder == this)
        g_currentHolder = m_previous;
}

NotationsBriefcaseHolder* NotationsBriefcaseHolder::GetCurrent()
{
    return g_currentHolder;
}

NotationsBriefcase* NotationsBriefcaseHolder::Get()
{
    if (!m_briefcase) {
        const QString folder =
            m_dataFolder.isEmpty() ? NotationsBriefcase::GetLocalDataFolder() : m_dataFolder;
        // Nothing is stored on this path, so callers must expect null, and a later call tries
        // again.
        if (folder.isEmpty())
            return nullptr;
        m_briefcase = std::make_unique<NotationsBriefcase>(folder);
    }
    return m_briefcase.get();
}

} // namespace tessaro
