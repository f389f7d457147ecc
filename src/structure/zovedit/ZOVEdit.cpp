/*
 * Hosts an HTML block editor: a web view whose injected script reports back through a QWebChannel
 * bridge, two toolbars built from the tables below, and a style list, with the view and a source
 * box in a stack. Each load gives the document a new id, and every bridge callback drops messages
 * carrying another id. Callers get m_origin until the surface reports a change, then the mirrored
 * body, which a blocking evaluate refreshes while the document is ready. Focus changes register
 * this editor's ClassDHTML as the active shortcut source, and display states from the surface set
 * the buttons through QueryStatus and applyState.
 */
#include "structure/zovedit/ZOVEdit.h"

#include "common/ui/MessageService.h"
#include "structure/zovedit/ClassDHTML.h"
#include "structure/zovedit/EditingDocument.h"
#include "structure/zovedit/LinkRules.h"
#include "structure/zovedit/ZOVEditBridge.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QContextMenuEvent>
#include <QJsonArray>
#include <QMenu>
#include <QJsonDocument>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the resource registration lives in this
// file-level function.
static void initZovEditResources()
{
    Q_INIT_RESOURCE(zovedit);
}

namespace vcm {
namespace {

// A null key marks a separator. A key names the action, its icon ':/zovedit/icons/<key>.png' and
// its entry in m_actions; check makes the button checkable.
struct ButtonDef
{
    const char *key;
    const char *tip;
    const char *label; // the button's name (shown as its tooltip where it has none)
    bool check;
};

// Toolbar1, left to right.
const ButtonDef kToolbar1[] = {
    {nullptr, nullptr, nullptr, false},
    {"ausschneiden", "Ausschneiden", "Ausschneiden", false},
    {"kopieren", "Kopieren", "Kopieren", false},
    {"einfuegen", "Einfügen", "Einfügen", false},
    {nullptr, nullptr, nullptr, false},
    {"tags", "Formatierungen anzeigen", "¶", true},
    {"code", "Quelltext anzeigen (body)", "</>", true},
};

// Toolbar2, left to right.
const ButtonDef kToolbar2[] = {
    {"fett", "Fett", "F", true},
    {"kursiv", "Kursiv", "K", true},
    {"unterstrichen", "Unterstrichen", "U", true},
    {nullptr, nullptr, nullptr, false},
    {"link_einfuegen", "Link einfügen", "Link", false},
    {"link_loeschen", "Link entfernen", "Link ✕", false},
    {nullptr, nullptr, nullptr, false},
    {"tabelle", "Tabelle einfügen", "▦", false},
    {"zeile_einfuegen", nullptr, "Z+", false},
    {"spalte_einfuegen", nullptr, "S+", false},
    {"zeile_loeschen", nullptr, "Z−", false},
    {"spalte_loeschen", nullptr, "S−", false},
    {nullptr, nullptr, nullptr, false},
    {"liste_punkte", nullptr, "•", true},
    {"liste_nummern", nullptr, "1.", true},
    {nullptr, nullptr, nullptr, false},
    {"undo", nullptr, "↶", false},
    {"redo", nullptr, "↷", false},
};

// Command, its name in the editing document's state, and the button it drives.
struct CommandDef
{
    // The DECMD_ value that QueryStatus and ExecCommand take. name is both its key in the state's
    // status map and the argument of zov.exec.
    int command;
    const char *name;
    const char *button;
    bool latches; // the button shows pressed for DECMDF_LATCHED
};

// In the order the display change sets the buttons.
const CommandDef kCommands[] = {
    {DECMD_BOLD, "bold", "fett", true},
    {DECMD_ITALIC, "italic", "kursiv", true},
    {DECMD_UNDERLINE, "underline", "unterstrichen", true},
    {DECMD_UNLINK, "unlink", "link_loeschen", false},
    {DECMD_INSERTTABLE, "inserttable", "tabelle", false},
    {DECMD_INSERTCOL, "insertcol", "spalte_einfuegen", false},
    {DECMD_DELETECOLS, "deletecols", "spalte_loeschen", false},
    {DECMD_INSERTROW, "insertrow", "zeile_einfuegen", false},
    {DECMD_DELETEROWS, "deleterows", "zeile_loeschen", false},
    {DECMD_CUT, "cut", "ausschneiden", false},
    {DECMD_COPY, "copy", "kopieren", false},
    {DECMD_PASTE, "paste", "einfuegen", false},
    {DECMD_UNORDERLIST, "ul", "liste_punkte", true},
    {DECMD_ORDERLIST, "ol", "liste_nummern", true},
    {DECMD_UNDO, "undo", "undo", false},
    {DECMD_REDO, "redo", "redo", false},
};

// Linear search. A command outside the table gives null, which QueryStatus reports as not
// supported and ExecCommand then ignores.
const CommandDef *commandDef(int command)
{
    for (const auto &c : kCommands)
        if (c.command == command)
            return &c;
    return nullptr;
}

// An unreadable resource yields the empty string, so the script injected from it is empty.
QString readResource(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The surface shows the documents the control loads and nothing else: a link clicked or
// a file dropped onto it must not replace the block.
class EditingPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        // Sub-frames may navigate freely. The main frame accepts only data URLs, the scheme Qt
        // uses for setHtml content, so clicked links and dropped files are refused there.
        return !isMainFrame || url.scheme() == QLatin1String("data");
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int line, const QString &) override
    {
        if (level == ErrorMessageLevel)
            qWarning("ZOVEdit script: %s (line %d)", qPrintable(message), line);
    }
};

// The surface's context menu: its undo and redo walk the editor's own history, like the
// toolbar and the keys; the surface's built-in ones know nothing of the toolbar's changes.
class EditingView : public QWebEngineView
{
public:
    EditingView(ZOVEdit *edit) : m_edit(edit) {}

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        QMenu *menu = createStandardContextMenu();
        if (!menu)
            return;
        for (QAction *a : menu->actions()) {
            // Only the built-in Undo and Redo entries are swapped. Each replacement takes the same
            // text and place, is parented to the menu and asks QueryStatus whether it is enabled.
            const bool undo = a == page()->action(QWebEnginePage::Undo);
            if (!undo && a != page()->action(QWebEnginePage::Redo))
                continue;
            const int command = undo ? DECMD_UNDO : DECMD_REDO;
            auto *own = new QAction(a->text(), menu);
            own->setEnabled(m_edit->QueryStatus(command) != DECMDF_DISABLED);
            QObject::connect(own, &QAction::triggered, m_edit, [edit = m_edit, command] { edit->ExecCommand(command); });
            menu->insertAction(a, own);
            menu->removeAction(a);
        }
        // The menu deletes itself on close, taking the replacement actions with it.
        menu->setAttribute(Qt::WA_DeleteOnClose, true);
        menu->popup(event->globalPos());
    }

private:
    ZOVEdit *m_edit;
};

bool clipboardHasContent()
{
    const QMimeData *md = QGuiApplication::clipboard()->mimeData();
    return md && (md->hasText() || md->hasHtml());
}

} // namespace

// --- bridge ------------------------------------------------------------------------------

ZOVEditBridge::ZOVEditBridge(ZOVEdit *edit) : QObject(edit), m_edit(edit) {}
// Each slot hands its arguments unchanged to the matching bridge method of the editor; doc names
// the document the script was sent with.
QVariantMap ZOVEditBridge::ready(const QString &doc) { return m_edit->bridgeReady(doc); }
void ZOVEditBridge::documentReady(const QString &doc) { m_edit->bridgeDocumentReady(doc); }
void ZOVEditBridge::bodyChanged(const QString &doc, const QString &html) { m_edit->bridgeBodyChanged(doc, html); }
void ZOVEditBridge::displayChanged(const QVariantMap &state) { m_edit->bridgeDisplayChanged(state); }
void ZOVEditBridge::surfaceFocus(const QString &doc) { m_edit->bridgeSurfaceFocus(doc); }
void ZOVEditBridge::surfaceClick(const QString &doc) { m_edit->bridgeSurfaceClick(doc); }
void ZOVEditBridge::surfaceDblClick(const QString &doc) { m_edit->bridgeSurfaceDblClick(doc); }

// --- control -----------------------------------------------------------------------------

ZOVEdit::ZOVEdit(QWidget *parent) : ZOVEdit(ProjectFolder::current(), parent) {}

ZOVEdit::ZOVEdit(const ProjectFolder &folder, QWidget *parent) : QWidget(parent), m_folder(folder)
{
    // Order matters. Resources come before build because the toolbar icons come from them. build
    // comes before loadFonts because loadFonts fills the style list. loadFonts comes before
    // loadDocument because the head needs the font rules.
    initZovEditResources();
    setObjectName(QStringLiteral("ZOVEdit"));
    m_subClass = new ClassDHTML(this);
    connect(m_subClass, &ClassDHTML::Shortcut, this, &ZOVEdit::subClass_Shortcut);
    build();
    loadFonts();
    connect(qApp, &QApplication::focusChanged, this, &ZOVEdit::focusChanged);
    // The first document of a control is a plain paragraph, whatever the style table says.
    const QString first = QStringLiteral("<P>&nbsp;</P>");
    m_origin = first;
    m_modified = false;
    loadDocument(first);
}

ZOVEdit::~ZOVEdit()
{
    if (ActiveDHTML() == m_subClass)
        setActiveDHTML(nullptr);
    // No more focusChanged calls arrive once destruction has begun.
    disconnect(qApp, nullptr, this, nullptr);
    // The page must go before the view's profile and the channel it uses.
    delete m_view;
    m_view = nullptr;
}

void ZOVEdit::build()
{
    m_cssClass = new QComboBox;
    m_cssClass->setObjectName(QStringLiteral("CssClass"));
    QFont small = m_cssClass->font();
    // Small Fonts is tried first, then the widget's own family.
    small.setFamilies({QStringLiteral("Small Fonts"), small.family()});
    small.setPointSizeF(6.75);
    m_cssClass->setFont(small);
    m_cssClass->addItems({QStringLiteral("groß"), QStringLiteral("klein"), QStringLiteral("mittel")});
    // The placeholder entries all point to row 0 until loadFonts replaces them with the table's
    // rows; they stay when font.kiv fails to load.
    for (int i = 0; i < 3; ++i)
        m_cssClass->setItemData(i, 0);
    m_cssClass->setFixedWidth(222);
    // activated fires only for user choices, so setting the index from applyState sends nothing to
    // the surface.
    connect(m_cssClass, &QComboBox::activated, this, &ZOVEdit::cssClassActivated);

    auto makeBar = [this](const QString &name, const ButtonDef *defs, size_t n) {
        auto *bar = new QToolBar;
        bar->setObjectName(name);
        // Pictures only, drawn into the resources: they show whatever fonts are installed.
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->setIconSize(QSize(16, 16));
        for (size_t i = 0; i < n; ++i) {
            if (!defs[i].key) {
                bar->addSeparator();
                continue;
            }
            const QString key = QString::fromLatin1(defs[i].key);
            auto *a = bar->addAction(QIcon(QStringLiteral(":/zovedit/icons/%1.png").arg(key)),
                                     QString::fromUtf8(defs[i].label));
            a->setObjectName(key);
            a->setToolTip(defs[i].tip ? QString::fromUtf8(defs[i].tip) : QString());
            a->setCheckable(defs[i].check);
            // key is captured by value, so each action reports its own key to toolbarClicked.
            connect(a, &QAction::triggered, this, [this, key] { toolbarClicked(key); });
            m_actions.insert(key, a);
        }
        bar->addSeparator();
        return bar;
    };
    m_toolbar1 = makeBar(QStringLiteral("Toolbar1"), kToolbar1, std::size(kToolbar1));
    m_toolbar2 = makeBar(QStringLiteral("Toolbar2"), kToolbar2, std::size(kToolbar2));

    m_view = new EditingView(this);
    m_view->setObjectName(QStringLiteral("Edit"));
    m_view->setPage(new EditingPage(m_view));
    m_view->setContextMenuPolicy(Qt::DefaultContextMenu);
    auto *page = m_view->page();
    auto *settings = page->settings();
    // Scripts inside block HTML never run; the editor's own script runs in its own world.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    // Local file URLs, such as relative paths resolved against the basis folder's base URL, may
    // load; remote ones may not.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);

    QWebEngineScript channelJs;
    channelJs.setName(QStringLiteral("qwebchannel"));
    channelJs.setSourceCode(readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")));
    // qwebchannel.js goes in at document creation so that QWebChannel exists when the editor
    // script runs at document ready. Both run in the application world only.
    channelJs.setInjectionPoint(QWebEngineScript::DocumentCreation);
    channelJs.setWorldId(QWebEngineScript::ApplicationWorld);
    channelJs.setRunsOnSubFrames(false);
    page->scripts().insert(channelJs);
    QWebEngineScript editorJs;
    editorJs.setName(QStringLiteral("zovedit"));
    editorJs.setSourceCode(readResource(QStringLiteral(":/zovedit/zovedit.js")));
    editorJs.setInjectionPoint(QWebEngineScript::DocumentReady);
    editorJs.setWorldId(QWebEngineScript::ApplicationWorld);
    editorJs.setRunsOnSubFrames(false);
    page->scripts().insert(editorJs);

    m_bridge = new ZOVEditBridge(this);
    m_channel = new QWebChannel(this);
    m_channel->registerObject(QStringLiteral("bridge"), m_bridge);
    // The bridge is registered in the application world, where the injected scripts run, not in
    // the page's main world.
    page->setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                // Only abnormal endings rebuild the surface.
                if (status != QWebEnginePage::NormalTerminationStatus)
                    renderFailed();
            });

    m_code = new QPlainTextEdit;
    m_code->setObjectName(QStringLiteral("Code"));
    QFont courier(QStringLiteral("Courier New"), 9);
    courier.setStyleHint(QFont::TypeWriter);
    m_code->setFont(courier);
    m_code->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    m_stack = new QStackedWidget;
    // The view is added first, so it is the page the stack shows at the start.
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_code);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(1);
    top->addWidget(m_cssClass);
    top->addWidget(m_toolbar1);
    top->addStretch(1);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addLayout(top);
    col->addWidget(m_toolbar2);
    col->addWidget(m_stack, 1);
}

void ZOVEdit::loadFonts()
{
    // Rows and font rules are taken even from a failed read; a failure then shows the message and
    // disables the whole control.
    const auto table = FontTable::read(m_folder.path(QStringLiteral("font.kiv")));
    m_rows = table.rows;
    m_fontRules = EditingDocument::fontRules(m_rows);
    m_fontsOk = table.ok;
    if (!table.ok) {
        MessageService::critical(this, QStringLiteral("ZOVEdit"),
                                 QStringLiteral("Die Datei font.kiv konnte nicht geladen werden!"));
        setEnabled(false);
        return;
    }
    m_fillingClasses = true;
    m_cssClass->clear();
    // Each entry's data is its row index, which cssClassActivated and applyState read back.
    // m_fillingClasses stays set while the list is rebuilt.
    for (int i = 0; i < m_rows.size(); ++i)
        m_cssClass->addItem(m_rows[i].Bezeichnung, i);
    m_cssClass->setCurrentIndex(0);
    m_fillingClasses = false;
    setEnabled(true);
}

// --- documents ---------------------------------------------------------------------------

void ZOVEdit::setTextHTML(const QString &body)
{
    // Sets the baseline: TextHTML returns exactly these bytes until the surface reports a change.
    m_origin = body;
    m_modified = false;
    NewDocument(body);
}

void ZOVEdit::NewDocument(const QString &body)
{
    // A new document ends the source view; what stood in the source box belonged to the
    // document before and goes nowhere.
    if (m_codeView) {
        m_codeView = false;
        m_code->clear();
        m_codeShown.clear();
        m_stack->setCurrentWidget(m_view);
    }
    m_actions.value(QStringLiteral("code"))->setChecked(false);
    // An empty body is replaced with the default paragraph of style row 1.
    loadDocument(body.isEmpty() ? EditingDocument::emptyBody(m_rows) : body);
}

void ZOVEdit::loadDocument(const QString &body)
{
    m_ready = false;
    m_docBody = body;
    m_mirror = body;
    m_state.clear();
    // The document id is the basis folder's file URL plus a counter query, for example ?zovdoc=3
    // after ?zovdoc=2. No callback from an earlier load can match it.
    QUrl base = QUrl::fromLocalFile(m_folder.path(QStringLiteral("basis")) + QLatin1Char('/'));
    base.setQuery(QStringLiteral("zovdoc=%1").arg(++m_docCounter));
    m_docId = base.toString(QUrl::FullyEncoded);
    const QString css = EditingDocument::loadStyles(m_folder.path(QStringLiteral("styles.css")));
    if (m_surfaceUp && css == m_docStyles) {
        // The document in place has the same styles: only its body is exchanged, which
        // spares the surface a whole new page.
        m_view->page()->runJavaScript(QStringLiteral("zov.load(%1, %2)").arg(jsString(m_docId), jsString(body)),
                                      QWebEngineScript::ApplicationWorld);
        return;
    }
    // Every other case, including a surface that is not up yet, loads a whole new page and records
    // its styles for the next comparison.
    m_surfaceUp = false;
    m_docStyles = css;
    m_view->setHtml(EditingDocument::build(m_fontRules, css, body), base);
}

QString ZOVEdit::currentBody()
{
    // Only a ready document is asked. An answer for another id, or no answer in time, leaves the
    // mirror as it was. The dirty flag can set m_modified but never clears it.
    if (m_ready) {
        if (auto r = evaluate(QStringLiteral("zov.read()"))) {
            const QVariantMap map = r->toMap();
            if (map.value(QStringLiteral("doc")).toString() == m_docId) {
                m_mirror = map.value(QStringLiteral("html")).toString();
                if (map.value(QStringLiteral("dirty")).toBool())
                    m_modified = true;
            }
        }
    }
    // An unmodified block returns m_origin, so a block that was only viewed comes back exactly as
    // it was given.
    return m_modified ? m_mirror : m_origin;
}

QString ZOVEdit::TextHTML()
{
    if (m_codeView) {
        const QString text = m_code->toPlainText();
        // Edits made in the source box are pushed to the surface first, and setBody's answer, when
        // it comes, replaces the mirror. Without a ready surface the text is loaded as a new
        // document instead.
        if (text != m_codeShown) {
            m_codeShown = text;
            m_modified = true;
            m_mirror = text;
            if (m_ready) {
                if (auto r = evaluate(QStringLiteral("zov.setBody(%1)").arg(jsString(text))))
                    m_mirror = r->toString();
            } else {
                loadDocument(text);
            }
        }
    }
    return currentBody();
}

std::optional<QVariant> ZOVEdit::evaluate(const QString &script, int timeoutMs)
{
    // No nested waits: a second read while one waits takes the mirror instead.
    if (m_inEvaluate || !m_view)
        return std::nullopt;
    struct Pending
    {
        QEventLoop *loop = nullptr;
        bool done = false;
        QVariant value;
    };
    // Pending is shared with the callback, so an answer that comes after the timeout writes into
    // live memory. Clearing loop below keeps such a late answer from quitting a loop that has
    // already ended.
    auto pending = std::make_shared<Pending>();
    QEventLoop loop;
    pending->loop = &loop;
    m_view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                  [pending](const QVariant &v) {
                                      pending->value = v;
                                      pending->done = true;
                                      if (pending->loop)
                                          pending->loop->quit();
                                  });
    // The callback may already have run. Otherwise the nested loop waits for it or for the timer,
    // ignoring user input so no click or key acts on the control meanwhile.
    if (!pending->done) {
        m_inEvaluate = true;
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        m_inEvaluate = false;
    }
    pending->loop = nullptr;
    if (!pending->done)
        return std::nullopt;
    return pending->value;
}

QString ZOVEdit::jsString(const QString &text)
{
    // Encodes the text as a one-element JSON array and strips the brackets, leaving a quoted,
    // escaped script literal. For the text a"b the array is ["a\"b"] and the result is "a\"b".
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

void ZOVEdit::runScript(const QString &script)
{
    // Scripts sent before the document is ready are dropped, not queued.
    if (m_ready)
        m_view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld);
}

void ZOVEdit::renderFailed()
{
    // The surface is gone with whatever it showed; the block keeps its last known body and
    // a fresh surface shows it again.
    const bool modified = m_modified;
    // Keeps the mirror when the block was modified, otherwise the body last loaded.
    const QString body = modified ? m_mirror : m_docBody;
    qWarning("ZOVEdit: the editing surface stopped; the block is shown again.");
    m_ready = false;
    // With m_surfaceUp false, loadDocument takes the full setHtml path.
    m_surfaceUp = false;
    // The reload is queued to the event loop instead of running inside the termination signal.
    // Afterwards the modified flag captured here is restored.
    QTimer::singleShot(0, this, [this, body, modified] {
        loadDocument(body);
        m_modified = modified;
        m_mirror = body;
    });
}

// --- bridge callbacks --------------------------------------------------------------------

QVariantMap ZOVEdit::bridgeReady(const QString &doc)
{
    QVariantMap cfg;
    // A stale document gets an empty map.
    if (doc != m_docId)
        return cfg;
    // defaultClass is row 1's Klasse only when the font table loaded and has a data row; otherwise
    // it is empty.
    cfg.insert(QStringLiteral("defaultClass"),
               m_fontsOk && m_rows.size() >= 2 ? m_rows[1].Klasse : QString());
    cfg.insert(QStringLiteral("tableTemplate"), EditingDocument::tableTemplate());
    cfg.insert(QStringLiteral("showDetails"), m_actions.value(QStringLiteral("tags"))->isChecked());
    return cfg;
}

void ZOVEdit::bridgeDocumentReady(const QString &doc)
{
    if (doc != m_docId)
        return;
    // From here on, scripts run and QueryStatus answers. m_surfaceUp lets the next load with equal
    // styles swap only the body.
    m_ready = true;
    m_surfaceUp = true;
    emit documentReady();
}

void ZOVEdit::bridgeBodyChanged(const QString &doc, const QString &html)
{
    if (doc != m_docId)
        return;
    // Any reported change marks the block modified and becomes the mirrored body.
    m_mirror = html;
    m_modified = true;
    emit textChanged();
}

void ZOVEdit::bridgeDisplayChanged(const QVariantMap &state)
{
    if (state.value(QStringLiteral("doc")).toString() != m_docId)
        return;
    m_state = state;
    applyState(state);
}

void ZOVEdit::bridgeSurfaceFocus(const QString &doc)
{
    if (doc == m_docId)
        m_focusArrived = true;
}

void ZOVEdit::bridgeSurfaceClick(const QString &doc)
{
    if (doc != m_docId)
        return;
    // A click while the focus is elsewhere pulls the focus in. A click right after the surface
    // reported focus sets m_clickAfterFocus, so the double click that follows can drop its
    // selection. Any other click clears the mark.
    if (!m_hasFocus) {
        focusEditor();
    } else if (m_focusArrived) {
        m_clickAfterFocus = true;
        m_focusArrived = false;
    } else {
        m_clickAfterFocus = false;
    }
}

void ZOVEdit::bridgeSurfaceDblClick(const QString &doc)
{
    // A double click that brought the focus in selects nothing.
    if (doc == m_docId && m_clickAfterFocus)
        runScript(QStringLiteral("zov.clearSelection()"));
}

// --- state -------------------------------------------------------------------------------

int ZOVEdit::QueryStatus(int command) const
{
    // Nothing is available before the document reports ready, or while the source view is shown.
    if (!m_ready || m_codeView)
        return DECMDF_DISABLED;
    const QString type = m_state.value(QStringLiteral("type")).toString();
    // Paste is judged here, not by the surface: it is enabled for no selection or a text
    // selection, and only while the clipboard holds text or HTML.
    if (command == DECMD_PASTE)
        return (type == QLatin1String("None") || type == QLatin1String("Text")) && clipboardHasContent()
                   ? DECMDF_ENABLED
                   : DECMDF_DISABLED;
    const CommandDef *def = commandDef(command);
    if (!def)
        return DECMDF_NOTSUPPORTED;
    const QVariantMap status = m_state.value(QStringLiteral("status")).toMap();
    // A command the state's status map does not name counts as disabled.
    return status.value(QString::fromLatin1(def->name), int(DECMDF_DISABLED)).toInt();
}

void ZOVEdit::applyState(const QVariantMap &state)
{
    if (m_codeView)
        return;
    const QString type = state.value(QStringLiteral("type")).toString();
    // An object selection has no text range: nothing changes, a pending marker stays.
    if (type == QLatin1String("Control"))
        return;
    const QString html = state.value(QStringLiteral("htmlText")).toString();
    // The style list accepts a selection only when it is empty or closes nothing but inline tags.
    m_cssClass->setEnabled(html.isEmpty() || IsInlineSelection(html));

    for (const auto &c : kCommands) {
        QAction *a = m_actions.value(QString::fromLatin1(c.button));
        const int s = QueryStatus(c.command);
        // ENABLED releases a latching button and LATCHED presses it. Any other value, such as not
        // supported, leaves the action untouched.
        if (s == DECMDF_DISABLED) {
            a->setEnabled(false);
        } else if (s == DECMDF_ENABLED) {
            a->setEnabled(true);
            if (c.latches)
                a->setChecked(false);
        } else if (s == DECMDF_LATCHED && c.latches) {
            // A plain button has no pressed look: a latched state leaves it as it is.
            a->setEnabled(true);
            a->setChecked(true);
        }
    }
    // The link button follows the same rule that InsertLink applies.
    m_actions.value(QStringLiteral("link_einfuegen"))->setEnabled(GetLinkMode() != 0);
    m_actions.value(QStringLiteral("tags"))->setEnabled(true);
    m_actions.value(QStringLiteral("code"))->setEnabled(true);

    const QString cls = state.value(QStringLiteral("cls")).toString();
    m_fillingClasses = true;
    int index = 0;
    // The list shows the first entry whose row has the selection's class. With no class, no font
    // table or no match, it shows entry 0.
    if (!cls.isEmpty() && m_fontsOk) {
        for (int i = 0; i < m_cssClass->count(); ++i) {
            const int row = m_cssClass->itemData(i).toInt();
            if (row >= 0 && row < m_rows.size() && m_rows[row].Klasse == cls) {
                index = i;
                break;
            }
        }
    }
    m_cssClass->setCurrentIndex(index);
    m_fillingClasses = false;

    // The marker went onto the clipboard with the copy itself.
    m_markerPending = false;
    emit displayChanged();
}

QString ZOVEdit::GetCurrentClass() const
{
    return m_state.value(QStringLiteral("cls")).toString();
}

bool ZOVEdit::IsInlineSelection(const QString &html)
{
    return EditingDocument::isInlineSelection(html);
}

int ZOVEdit::GetLinkMode() const
{
    if (!m_ready || m_state.isEmpty())
        return 0;
    return LinkRules::linkMode(m_state.value(QStringLiteral("type")).toString(),
                               m_state.value(QStringLiteral("inLink")).toBool(),
                               m_state.value(QStringLiteral("htmlText")).toString());
}

// --- commands ----------------------------------------------------------------------------

void ZOVEdit::ExecCommand(int command)
{
    // Disabled commands do nothing. Commands the table does not know pass this check but reach no
    // branch below.
    if (QueryStatus(command) == DECMDF_DISABLED)
        return;
    auto *page = m_view->page();
    switch (command) {
    // Clipboard commands use the page's own actions after the surface takes the focus, so they act
    // on its selection. Every other command in the table is sent to zov.exec by its name.
    case DECMD_CUT:
        focusEditor();
        page->triggerAction(QWebEnginePage::Cut);
        return;
    case DECMD_COPY:
        focusEditor();
        page->triggerAction(QWebEnginePage::Copy);
        return;
    case DECMD_PASTE:
        focusEditor();
        page->triggerAction(QWebEnginePage::Paste);
        return;
    default:
        break;
    }
    if (const CommandDef *def = commandDef(command))
        runScript(QStringLiteral("zov.exec('%1')").arg(QString::fromLatin1(def->name)));
}

void ZOVEdit::toolbarClicked(const QString &key)
{
    if (key == QLatin1String("ausschneiden")) {
        ExecCommand(DECMD_CUT);
    } else if (key == QLatin1String("kopieren")) {
        ExecCommand(DECMD_COPY);
    } else if (key == QLatin1String("einfuegen")) {
        // After the status check, PastePlainText prepares the block, then the page's paste runs.
        if (QueryStatus(DECMD_PASTE) == DECMDF_DISABLED)
            return;
        PastePlainText();
        ExecCommand(DECMD_PASTE);
    } else if (key == QLatin1String("tags")) {
        // The surface gets the button's new checked state, which QAction has already toggled
        // before triggered fires.
        runScript(QStringLiteral("zov.showDetails(%1)")
                      .arg(m_actions.value(key)->isChecked() ? QStringLiteral("true")
                                                             : QStringLiteral("false")));
    } else if (key == QLatin1String("code")) {
        setCodeView(m_actions.value(key)->isChecked());
    } else if (key == QLatin1String("link_einfuegen")) {
        InsertLink();
    } else if (key == QLatin1String("tabelle")) {
        const QString type = m_state.value(QStringLiteral("type")).toString();
        // Tables go in only at a caret or a text selection, on top of the status check.
        if (QueryStatus(DECMD_INSERTTABLE) != DECMDF_DISABLED &&
            (type == QLatin1String("None") || type == QLatin1String("Text")))
            runScript(QStringLiteral("zov.exec('inserttable')"));
    } else {
        for (const auto &c : kCommands)
            if (key == QLatin1String(c.button)) {
                // A check button toggles itself on click; the state update sets it right.
                ExecCommand(c.command);
                return;
            }
    }
}

void ZOVEdit::setCodeView(bool on)
{
    QAction *code = m_actions.value(QStringLiteral("code"));
    // The button is synced first so that calls from code show the right state; asking for the
    // current mode again does nothing more.
    if (code->isChecked() != on)
        code->setChecked(on);
    if (on == m_codeView)
        return;
    if (on) {
        // Entering takes the current body and keeps it in m_codeShown for the later comparison. It
        // also disables every action except code, and the style list.
        m_codeShown = currentBody();
        m_code->setPlainText(m_codeShown);
        m_stack->setCurrentWidget(m_code);
        m_codeView = true;
        m_cssClass->setEnabled(false);
        for (auto it = m_actions.begin(); it != m_actions.end(); ++it)
            it.value()->setEnabled(it.key() == QLatin1String("code"));
        return;
    }
    const QString text = m_code->toPlainText();
    m_codeView = false;
    m_stack->setCurrentWidget(m_view);
    if (text != m_codeShown) {
        // Only a changed source goes back: an unchanged one keeps the block's bytes.
        m_codeShown = text;
        m_modified = true;
        m_mirror = text;
        if (m_ready)
            runScript(QStringLiteral("zov.setBody(%1)").arg(jsString(text)));
        else
            loadDocument(text);
    } else {
        // An unchanged source still asks the surface to push its state; the buttons disabled on
        // entry come back only through applyState.
        runScript(QStringLiteral("zov.pushState()"));
    }
}

void ZOVEdit::cssClassActivated(int index)
{
    if (m_fillingClasses || index < 0)
        return;
    const int row = m_cssClass->itemData(index).toInt();
    // A row outside the table sends an empty class name.
    const QString cls = row >= 0 && row < m_rows.size() ? m_rows[row].Klasse : QString();
    runScript(QStringLiteral("zov.applyClass(%1)").arg(jsString(cls)));
}

void ZOVEdit::PastePlainText()
{
    // Foreign content is reduced to text by the document's paste handler, which leaves the
    // clipboard itself alone. Here only an empty block gets its default-style paragraph.
    const QString text = QGuiApplication::clipboard()->text();
    // Clipboard text ending in 'ZOVEdit' skips the empty-block preparation; any other text asks
    // the surface to prepare an empty block first.
    if (!text.endsWith(QLatin1String("ZOVEdit")))
        runScript(QStringLiteral("zov.prepareEmptyBlock()"));
}

void ZOVEdit::subClass_Shortcut(int code, bool *passOn)
{
    // passOn is never cleared, so the key always reaches the surface. Cut and copy only set
    // m_markerPending, which the next applyState clears.
    Q_UNUSED(passOn);
    if (code == ClassDHTML::PasteKey)
        PastePlainText();
    else if (code == ClassDHTML::CutKey || code == ClassDHTML::CopyKey)
        m_markerPending = true;
}

void ZOVEdit::InsertLink()
{
    if (!m_ready || m_codeView)
        return;
    // The link is read fresh from the surface, not from the cached state. A timeout or a busy
    // evaluate cancels the command.
    const auto info = evaluate(QStringLiteral("zov.linkInfo()"));
    if (!info)
        return;
    const QVariantMap m = info->toMap();
    const QString htmlText = m.value(QStringLiteral("htmlText")).toString();
    const int mode = LinkRules::linkMode(m.value(QStringLiteral("type")).toString(),
                                         m.value(QStringLiteral("inLink")).toBool(), htmlText);
    if (mode == 0)
        return;
    LinkValues v;
    if (mode == 1) {
        // A new link wraps the selected HTML. Editing reads caption, kind, target and the
        // new-window flag from the existing link; the flag is true for _blank in any case.
        v.caption = htmlText;
    } else {
        v.caption = m.value(QStringLiteral("inner")).toString();
        const auto t = LinkRules::parse(m.value(QStringLiteral("href")).toString());
        v.kind = t.kind;
        v.target = t.target;
        v.newWindow = m.value(QStringLiteral("target")).toString().toLower() == QLatin1String("_blank");
    }
    if (!ShowLinkDialog(v, this))
        return;
    if (mode == 1) {
        runScript(QStringLiteral("zov.insertHtml(%1)")
                      .arg(jsString(LinkRules::linkHtml(v.kind, v.target, v.newWindow, v.caption))));
    } else {
        // Mail links never open in a new window, whatever the dialog returned.
        const bool blank = v.kind != LinkRules::Mail && v.newWindow;
        runScript(QStringLiteral("zov.editLink(%1, %2, %3)")
                      .arg(jsString(v.caption), jsString(LinkRules::href(v.kind, v.target)),
                           blank ? QStringLiteral("true") : QStringLiteral("false")));
    }
}

// --- focus -------------------------------------------------------------------------------

void ZOVEdit::focusEditor()
{
    if (m_view->focusProxy())
        m_view->focusProxy()->setFocus(Qt::OtherFocusReason);
    else
        m_view->setFocus(Qt::OtherFocusReason);
}

void ZOVEdit::focusChanged(QWidget *, QWidget *now)
{
    // Focus counts as inside for the control itself or any widget below it, and only a change of
    // that flag does anything.
    const bool inside = now && (now == this || isAncestorOf(now));
    if (inside == m_hasFocus)
        return;
    m_hasFocus = inside;
    if (inside) {
        // Entering registers this editor's ClassDHTML with the key filter. Leaving clears it only
        // if no other editor has taken over, and resets the focus-arrived flag.
        setActiveDHTML(m_subClass);
    } else {
        if (ActiveDHTML() == m_subClass)
            setActiveDHTML(nullptr);
        m_focusArrived = false;
    }
}

} // namespace vcm
