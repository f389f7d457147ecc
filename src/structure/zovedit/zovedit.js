// The editing surface of ZOVEdit. Runs in the editor's own script world of every block
// document; the block's HTML itself never runs scripts. Every DOM decision is made here in
// one call per user action; the control only sees the results (state, body HTML).
(function () {
    'use strict';
    if (window.zov)
        return;

    var MARKER = 'ZOVEdit';
    var BLOCK_IN_P = /^(UL|OL|TABLE|DIV|P|H[1-6]|BLOCKQUOTE|PRE|DL|HR)$/;
    var OBJECT = /^(IMG|TABLE|HR)$/;
    var doc = document;
    var docId = doc.baseURI;   // tells this document apart from the one before it
    var bridge = null;
    var dirty = false;          // the body changed since the document was loaded
    var statePending = false;
    var defaultClass = '';
    var currentLink = null;     // the link found by linkInfo(), edited by editLink()
    var stateSeq = 0;           // numbers the state reports
    var observer = null;        // watches the body for changes

    function body() { return doc.body; }
    // The body as the block stores it; a copy is normalised, so reading never changes the
    // document.
    function bodyHtml() {
        if (!body())
            return '';
        var copy = body().cloneNode(true);
        normalise(copy);
        return copy.innerHTML.trim();
    }

    function escAttr(v) {
        return String(v).replace(/&/g, '&amp;').replace(/"/g, '&quot;')
            .replace(/</g, '&lt;').replace(/>/g, '&gt;');
    }

    // --- selection ---------------------------------------------------------------------

    function objectNode(r) {
        if (r.startContainer === r.endContainer && r.startContainer.nodeType === 1 &&
            r.endOffset - r.startOffset === 1) {
            var n = r.startContainer.childNodes[r.startOffset];
            if (n && n.nodeType === 1 && OBJECT.test(n.tagName))
                return n;
        }
        return null;
    }

    // type: "None" (caret), "Text" (text selection), "Control" (one picture, table or rule),
    // "" (no selection in the body at all).
    function sel() {
        var s = window.getSelection();
        if (!s || s.rangeCount === 0 || !body())
            return { type: '', range: null };
        var r = s.getRangeAt(0);
        var c = r.commonAncestorContainer;
        if (c !== body() && !body().contains(c))
            return { type: '', range: null };
        if (objectNode(r))
            return { type: 'Control', range: r };
        return { type: r.collapsed ? 'None' : 'Text', range: r };
    }

    function htmlText(r) {
        if (!r || r.collapsed)
            return '';
        var d = doc.createElement('div');
        d.appendChild(r.cloneContents());
        return d.innerHTML;
    }

    function parentEl(r) {
        var n = r.commonAncestorContainer;
        return n.nodeType === 1 ? n : n.parentElement;
    }

    function closest(el, tag) {
        while (el && el !== body()) {
            if (el.tagName === tag)
                return el;
            el = el.parentElement;
        }
        return null;
    }

    function caretAt(node, offset) {
        var s = window.getSelection();
        var r = doc.createRange();
        r.setStart(node, offset);
        r.collapse(true);
        s.removeAllRanges();
        s.addRange(r);
    }

    function caretAfter(node) {
        if (!node || !node.parentNode)
            return;
        var r = doc.createRange();
        r.setStartAfter(node);
        r.collapse(true);
        var s = window.getSelection();
        s.removeAllRanges();
        s.addRange(r);
    }

    function caretInto(el) {
        if (el)
            caretAt(el, 0);
    }

    // Inserts HTML over the selection with a DOM range: the surface's own insertHTML turns
    // neighbouring blanks into &nbsp; and adds inline styles, which would reach the site.
    function insertHtml(html) {
        var s = sel();
        if (!s.range || s.type === 'Control')
            return null;
        var r = s.range;
        r.deleteContents();
        var frag = r.createContextualFragment(html);
        var last = frag.lastChild;
        var first = frag.firstChild;
        r.insertNode(frag);
            // A table pasted into a paragraph leaves it.
        normalise(body());
        if (last)
            caretAfter(last);
        return first;
    }

    // --- normalising -------------------------------------------------------------------

    function hasContent(nodes) {
        return nodes.some(function (n) {
            return n.nodeType === 1 || (n.nodeType === 3 && n.data.replace(/[\s\u00a0]/g, '') !== '');
        });
    }

    // Lists, tables and other blocks never stay inside a paragraph: the site's browsers
    // would take such a paragraph apart differently from the editor.
    function normalise(root) {
        var ps = Array.prototype.slice.call(root.getElementsByTagName('P'));
        ps.forEach(function (p) {
            var kids = Array.prototype.slice.call(p.childNodes);
            if (!kids.some(function (n) { return n.nodeType === 1 && BLOCK_IN_P.test(n.tagName); }))
                return;
            var parent = p.parentNode;
            var run = [];
            function flush() {
                if (hasContent(run)) {
                    var q = p.cloneNode(false);
                    run.forEach(function (n) { q.appendChild(n); });
                    parent.insertBefore(q, p);
                }
                run = [];
            }
            kids.forEach(function (n) {
                if (n.nodeType === 1 && BLOCK_IN_P.test(n.tagName)) {
                    flush();
                    parent.insertBefore(n, p);
                } else {
                    run.push(n);
                }
            });
            flush();
            parent.removeChild(p);
        });
    }

    // HTML from the clipboard: no inline styles, no scripts, no head parts, no comments.
    function cleanHtml(html) {
        var d = doc.implementation.createHTMLDocument('');
        d.body.innerHTML = html;
        var drop = d.body.querySelectorAll('meta,style,script,link,title,base,iframe,object,embed');
        Array.prototype.forEach.call(drop, function (n) { n.remove(); });
        var walker = d.createTreeWalker(d.body, NodeFilter.SHOW_COMMENT);
        var comments = [];
        while (walker.nextNode())
            comments.push(walker.currentNode);
        comments.forEach(function (n) { n.remove(); });
        Array.prototype.forEach.call(d.body.querySelectorAll('*'), function (el) {
            Array.prototype.slice.call(el.attributes).forEach(function (a) {
                if (a.name === 'style' || a.name.indexOf('on') === 0)
                    el.removeAttribute(a.name);
            });
        });
        return d.body.innerHTML.trim();
    }

    // The paragraph of an empty block ("" or one paragraph holding nothing but its
    // placeholder), or null; a body without any element gives the body itself.
    function emptyBlockParagraph() {
        var b = body();
        var h = bodyHtml().toLowerCase().replace(/\s+/g, ' ');
        if (h === '')
            return b;
        if (!/^<p( class="[^"]*")?>(&nbsp;|<br>)?<\/p>$/.test(h))
            return null;
        return b.firstElementChild;
    }

    // Text pasted into an empty block lands in a clean paragraph: a paragraph without a
    // class takes the default style (withDefault), one that has a class keeps it.
    function prepareEmptyBlock(withDefault) {
        var old = emptyBlockParagraph();
        if (!old)
            return null;
        var p = doc.createElement('p');
        if (old !== body() && old.hasAttribute('class'))
            p.className = old.className;
        else if (withDefault !== false && defaultClass)
            p.className = defaultClass;
        p.appendChild(doc.createElement('br'));
        body().innerHTML = '';
        body().appendChild(p);
        caretInto(p);
        return p;
    }

    // The line break that held an empty paragraph open goes once something is in it.
    function dropPlaceholder(p) {
        if (p && p.lastChild && p.lastChild.nodeName === 'BR' && p.childNodes.length > 1)
            p.removeChild(p.lastChild);
    }

    // --- state -------------------------------------------------------------------------

    function qe(c) { try { return doc.queryCommandEnabled(c); } catch (e) { return false; } }
    function qs(c) { try { return doc.queryCommandState(c); } catch (e) { return false; } }
    function status(enabled, latched) { return !enabled ? 1 : (latched ? 7 : 3); }

    function currentClass(s) {
        if (!s.range || (s.type !== 'None' && s.type !== 'Text'))
            return '';
        var el = parentEl(s.range);
        while (el && el.tagName !== 'BODY' && !el.className)
            el = el.parentElement;
        return el ? (el.className || '') : '';
    }

    function state() {
        var s = sel();
        var has = !!s.range;
        var text = has && s.type !== 'Control';
        var el = has ? parentEl(s.range) : null;
        var cell = el ? (closest(el, 'TD') || closest(el, 'TH')) : null;
        var link = el ? closest(el, 'A') : null;
        var linkInside = text && !s.range.collapsed && s.range.cloneContents().querySelector &&
            !!s.range.cloneContents().querySelector('a');
        return {
            doc: docId,
            seq: ++stateSeq,
            type: s.type,
            htmlText: has && s.type !== 'Control' ? htmlText(s.range) : '',
            cls: currentClass(s),
            inLink: !!link,
            dirty: dirty,
            status: {
                bold: has ? status(qe('bold'), qs('bold')) : 1,
                italic: has ? status(qe('italic'), qs('italic')) : 1,
                underline: has ? status(qe('underline'), qs('underline')) : 1,
                unlink: status(text && (!!link || linkInside), false),
                inserttable: status(text, false),
                insertcol: status(!!cell, false),
                deletecols: status(!!cell, false),
                insertrow: status(!!cell, false),
                deleterows: status(!!cell, false),
                cut: status(text && !s.range.collapsed, false),
                copy: status(text && !s.range.collapsed, false),
                ul: has ? status(qe('insertUnorderedList'), qs('insertUnorderedList')) : 1,
                ol: has ? status(qe('insertOrderedList'), qs('insertOrderedList')) : 1,
                undo: status(history.at > 0, false),
                redo: status(history.at < history.steps.length - 1, false)
            }
        };
    }

    function pushState() {
        statePending = false;
        var st = state();
        if (bridge)
            bridge.displayChanged(st);
        return st.seq;
    }

    // Timers never fire in a document whose own scripts are switched off, so the report goes
    // out as a microtask: after the event or command that asked for it, before the next one.
    function stateSoon() {
        if (statePending)
            return;
        statePending = true;
        Promise.resolve().then(pushState);
    }


    // --- undo ----------------------------------------------------------------------------

    // One history for everything that changes the body: typing, the surface's own commands,
    // the toolbar's scripted commands and the source view. A step holds the body after it
    // and the selection before and after it; typing in one go is one step.
    var history = { steps: [], at: 0, typing: false, kind: null, lastSel: null };

    function nodePath(n) {
        var path = [];
        while (n && n !== body()) {
            if (!n.parentNode)
                return null;
            path.unshift(Array.prototype.indexOf.call(n.parentNode.childNodes, n));
            n = n.parentNode;
        }
        return n ? path : null;
    }

    function selectionMark() {
        var s = window.getSelection();
        if (!s || s.rangeCount === 0)
            return null;
        var r = s.getRangeAt(0);
        var a = nodePath(r.startContainer), b = nodePath(r.endContainer);
        return a && b ? [a, r.startOffset, b, r.endOffset] : null;
    }

    function restoreSelection(mark) {
        function node(path) {
            var n = body();
            for (var i = 0; n && i < path.length; ++i)
                n = n.childNodes[path[i]];
            return n;
        }
        try {
            var a = node(mark[0]), b = node(mark[2]);
            var r = doc.createRange();
            r.setStart(a, mark[1]);
            r.setEnd(b, mark[3]);
            var s = window.getSelection();
            s.removeAllRanges();
            s.addRange(r);
        } catch (e) {
            caretInto(body().firstElementChild || body());
        }
    }

    function resetHistory() {
        history.steps = [{ html: body().innerHTML, before: null, after: selectionMark() }];
        history.at = 0;
        history.typing = false;
        history.kind = null;
        history.lastSel = history.steps[0].after;
    }

    // Called once the body changed (the observer's report): a new step, or the typing step
    // grows.
    function record() {
        var html = body().innerHTML;
        var kind = history.kind;
        history.kind = null;
        var cur = history.steps[history.at];
        if (html === cur.html)
            return;
        var after = selectionMark();
        var last = history.at === history.steps.length - 1 && history.at > 0;
        if (last && (cur.joinNext || (kind === 'typing' && history.typing))) {
            cur.html = html;
            cur.after = after;
            cur.joinNext = false;
        } else {
            history.steps.length = history.at + 1;
            history.steps.push({ html: html, before: history.lastSel, after: after });
            history.at++;
            // Each step holds a whole body: the oldest go once there are many.
            if (history.steps.length > HISTORY_STEPS) {
                history.steps.shift();
                history.at--;
            }
        }
        history.typing = kind === 'typing';
        history.steps[history.at].joinNext = kind === 'prepare';
        history.lastSel = after;
    }

    function goTo(index, mark) {
        history.at = index;
        history.typing = false;
        body().innerHTML = history.steps[index].html;
        if (mark)
            restoreSelection(mark);
        else
            caretInto(body().firstElementChild || body());
        history.lastSel = selectionMark();
    }

    function undo() {
        if (history.at > 0)
            goTo(history.at - 1, history.steps[history.at].before);
    }

    function redo() {
        if (history.at < history.steps.length - 1)
            goTo(history.at + 1, history.steps[history.at + 1].after);
    }

    var HISTORY_STEPS = 500;
    var TYPING = /^(insertText|insertCompositionText|deleteContentBackward|deleteContentForward)$/;
    var NAVIGATION = /^(Arrow|Home|End|Page|Enter|Tab)/;

    // --- tables ------------------------------------------------------------------------

    function currentCell() {
        var s = sel();
        if (!s.range)
            return null;
        var el = parentEl(s.range);
        return closest(el, 'TD') || closest(el, 'TH');
    }

    function newCellLike(ref, row, before) {
        var c = doc.createElement(ref ? ref.tagName : 'TD');
        if (ref && ref.className)
            c.className = ref.className;
        row.insertBefore(c, before || null);
        return c;
    }

    // New rows and columns go before the current one and copy its cells' classes.
    function tableCommand(name) {
        var cell = currentCell();
        if (!cell)
            return;
        var row = cell.parentElement;
        var table = closest(row, 'TABLE');
        var ci = cell.cellIndex;
        var rows = Array.prototype.slice.call(table.rows);
        var target = null;
        if (name === 'insertrow') {
            var nr = doc.createElement('TR');
            row.parentNode.insertBefore(nr, row);
            Array.prototype.forEach.call(row.cells, function (c) { newCellLike(c, nr, null); });
            target = nr.cells[Math.min(ci, nr.cells.length - 1)];
        } else if (name === 'insertcol') {
            rows.forEach(function (r) {
                var ref = r.cells[ci] || r.cells[r.cells.length - 1] || null;
                var c = newCellLike(ref, r, r.cells[ci] || null);
                if (r === row)
                    target = c;
            });
        } else if (name === 'deleterows') {
            var next = rows[rows.indexOf(row) + 1] || rows[rows.indexOf(row) - 1];
            row.remove();
            if (table.rows.length === 0) {
                caretAfter(table);
                table.remove();
            } else {
                target = next.cells[Math.min(ci, next.cells.length - 1)];
            }
        } else if (name === 'deletecols') {
            rows.forEach(function (r) {
                if (r.cells[ci])
                    r.deleteCell(ci);
                if (r.cells.length === 0)
                    r.remove();
            });
            if (table.rows.length === 0) {
                caretAfter(table);
                table.remove();
            } else {
                var r0 = row.parentNode ? row : table.rows[0];
                target = r0.cells[Math.min(ci, r0.cells.length - 1)];
            }
        }
        caretInto(target);
    }

    // --- commands ----------------------------------------------------------------------

    function unwrap(el) {
        var p = el.parentNode;
        var last = el.lastChild;
        while (el.firstChild)
            p.insertBefore(el.firstChild, el);
        p.removeChild(el);
        if (last)
            caretAfter(last);
    }

    var NATIVE = {
        bold: 'bold', italic: 'italic', underline: 'underline',
        ul: 'insertUnorderedList', ol: 'insertOrderedList'
    };

    function exec(name) {
        var s = sel();
        if (name === 'undo' || name === 'redo') {
            flushRecords();
            if (name === 'undo')
                undo();
            else
                redo();
        } else if (NATIVE[name]) {
            if (!s.range)
                return bodyHtml();
            doc.execCommand(NATIVE[name], false, null);
            // The surface puts lists into paragraphs; tidied at once, the step undoes and
            // redoes to the very body the block stores.
            normalise(body());
        } else if (name === 'unlink') {
            var a = s.range ? closest(parentEl(s.range), 'A') : null;
            if (a)
                unwrap(a);
            else if (s.range)
                doc.execCommand('unlink', false, null);
        } else if (name === 'inserttable') {
            if (s.type === 'None' || s.type === 'Text') {
                var first = insertHtml(TABLE_TEMPLATE);
                if (first && first.nodeType === 1 && first.rows)
                    caretInto(first.rows[0].cells[0]);
            }
        } else if (/^(insertrow|insertcol|deleterows|deletecols)$/.test(name)) {
            tableCommand(name);
        }
        stateSoon();
        return bodyHtml();
    }

    var TABLE_TEMPLATE = '';

    // The class list: a caret gives its element the class, a selection that is exactly
    // one element's content or the element itself gives that element the class, anything
    // else is wrapped into a span of the class.
    function applyClass(cls) {
        var s = sel();
        if (s.type !== 'None' && s.type !== 'Text')
            return bodyHtml();
        var el = parentEl(s.range);
        var h = htmlText(s.range);
        function setClass(e) {
            if (cls)
                e.className = cls;
            else
                e.removeAttribute('class');
        }
        if (h === '' || h === el.innerHTML || h === el.outerHTML) {
            setClass(el);
        } else {
            var span = doc.createElement('span');
            if (cls)
                span.className = cls;
            span.appendChild(s.range.extractContents());
            s.range.insertNode(span);
            var r = doc.createRange();
            r.selectNodeContents(span);
            var ws = window.getSelection();
            ws.removeAllRanges();
            ws.addRange(r);
        }
        stateSoon();
        return bodyHtml();
    }

    function linkInfo() {
        var s = sel();
        currentLink = null;
        if (s.type !== 'None' && s.type !== 'Text')
            return { type: s.type, inLink: false };
        var a = closest(parentEl(s.range), 'A');
        currentLink = a;
        return {
            type: s.type,
            inLink: !!a,
            htmlText: htmlText(s.range),
            inner: a ? a.innerHTML : '',
            href: a ? (a.getAttribute('href') || '') : '',
            target: a ? (a.getAttribute('target') || '') : ''
        };
    }

    // newWindow: true sets target="_blank", false removes it, null leaves it.
    function editLink(caption, href, newWindow) {
        var a = currentLink;
        if (!a || !a.isConnected)
            return bodyHtml();
        a.innerHTML = caption;
        a.setAttribute('href', href);
        if (newWindow === true)
            a.setAttribute('target', '_blank');
        else if (newWindow === false)
            a.removeAttribute('target');
        stateSoon();
        return bodyHtml();
    }

    function setBody(html) {
        body().innerHTML = html;
        stateSoon();
        return bodyHtml();
    }

    // Takes the changes the observer has not reported yet, so that what follows sees them.
    function flushRecords() {
        if (observer && observer.takeRecords().length)
            bodyChanged();
    }

    function bodyChanged() {
        dirty = true;
        record();
        if (bridge)
            bridge.bodyChanged(docId, bodyHtml());
        stateSoon();
    }

    // The next block in the same document: nothing of the block before stays, not its
    // changes, its history or its selection.
    function load(id, html) {
        if (observer)
            observer.takeRecords();
        docId = id;
        dirty = false;
        currentLink = null;
        body().innerHTML = html;
        if (observer)
            observer.takeRecords();
        caretInto(body().firstElementChild || body());
        resetHistory();
        // Ready first: the state report lays the new body out, which the control need not
        // wait for.
        if (bridge)
            bridge.documentReady(docId);
        pushState();
        return docId;
    }

    // --- clipboard ---------------------------------------------------------------------

    function onCopy(e, cut) {
        var s = sel();
        // Nothing of the editor's own selected: the clipboard stays as it is.
        if (!s.range || s.range.collapsed)
            return;
        e.preventDefault();
        var text = window.getSelection().toString();
        e.clipboardData.setData('text/plain', text + MARKER);
        e.clipboardData.setData('text/html', cleanHtml(htmlText(s.range)));
        if (cut) {
            s.range.deleteContents();
            stateSoon();
        }
    }

    // Every paste route (keys, Shift+Insert, context menu, toolbar) ends here. The
    // clipboard itself is never changed: foreign content is reduced in the document.
    function onPaste(e) {
        e.preventDefault();
        var cd = e.clipboardData;
        var text = cd ? (cd.getData('text/plain') || '') : '';
        var html = cd ? (cd.getData('text/html') || '') : '';
        var own = text.length >= MARKER.length && text.slice(-MARKER.length) === MARKER;
        if (own)
            text = text.slice(0, -MARKER.length);
        // The editor's own content keeps its form: an empty block only loses its
        // placeholder, it takes no default style.
        var fresh = prepareEmptyBlock(!own);
        if (own && html) {
            insertHtml(cleanHtml(html));
            dropPlaceholder(fresh);
        } else if (text) {
            doc.execCommand('insertText', false, text);
        }
        stateSoon();
    }

    // --- start -------------------------------------------------------------------------

    function boot() {
        var b = body();
        if (!b)
            return;
        var st = doc.createElement('style');
        st.id = 'zov-editor-css';
        st.textContent =
            'html.zov-edit td:empty, html.zov-edit th:empty { height: 1.2em; min-width: 2em; }\n' +
            'html.zov-edit td, html.zov-edit th { outline: 1px dashed #c8c8c8; }\n' +
            'html.zov-tags body * { outline: 1px dotted #7a7a7a; }\n' +
            'html.zov-tags p::before, html.zov-tags li::before, html.zov-tags td::before,' +
            ' html.zov-tags b::before, html.zov-tags i::before, html.zov-tags u::before,' +
            ' html.zov-tags span::before, html.zov-tags a::before, html.zov-tags strong::before,' +
            ' html.zov-tags em::before, html.zov-tags ul::before, html.zov-tags ol::before,' +
            ' html.zov-tags h1::before, html.zov-tags h2::before, html.zov-tags h3::before,' +
            ' html.zov-tags div::before { font: 9px monospace; color: #fff; background: #7a7a7a;' +
            ' padding: 0 2px; margin-right: 2px; }\n' +
            ['p', 'li', 'td', 'b', 'i', 'u', 'span', 'a', 'strong', 'em', 'ul', 'ol', 'h1', 'h2',
             'h3', 'div'].map(function (t) {
                return 'html.zov-tags ' + t + '::before { content: "<' + t + '>"; }';
            }).join('\n');
        (doc.head || doc.documentElement).appendChild(st);
        doc.documentElement.classList.add('zov-edit');
        b.setAttribute('contenteditable', 'true');

        observer = new MutationObserver(bodyChanged);
        observer.observe(b, { childList: true, subtree: true, characterData: true, attributes: true });

        doc.addEventListener('selectionchange', function () {
            // The selection before the next change (a change reports its own at once).
            if (!observer.takeRecords().length)
                history.lastSel = selectionMark();
            else
                bodyChanged();
            stateSoon();
        });
        doc.addEventListener('beforeinput', function (e) {
            if (e.inputType === 'historyUndo' || e.inputType === 'historyRedo') {
                e.preventDefault();
                exec(e.inputType === 'historyUndo' ? 'undo' : 'redo');
                return;
            }
            flushRecords();
            history.kind = TYPING.test(e.inputType) ? 'typing' : null;
        }, true);
        doc.addEventListener('keydown', function (e) {
            var k = (e.key || '').toLowerCase();
            if (e.ctrlKey && !e.altKey && !e.metaKey && (k === 'z' || k === 'y')) {
                e.preventDefault();
                exec(k === 'y' || e.shiftKey ? 'redo' : 'undo');
            } else if (NAVIGATION.test(e.key || '')) {
                history.typing = false;
            }
        }, true);
        doc.addEventListener('mousedown', function () { history.typing = false; }, true);
        doc.addEventListener('keyup', stateSoon, true);
        doc.addEventListener('mouseup', stateSoon, true);
        doc.addEventListener('input', stateSoon, true);
        doc.addEventListener('copy', function (e) { onCopy(e, false); }, true);
        doc.addEventListener('cut', function (e) { onCopy(e, true); }, true);
        doc.addEventListener('paste', onPaste, true);
        // The second click of a double click belongs to the double click: counted as a
        // click of its own it would end the focus handshake before the double click came.
        doc.addEventListener('click', function (e) {
            if (bridge && e.detail <= 1)
                bridge.surfaceClick(docId);
        }, true);
        doc.addEventListener('dblclick', function () { if (bridge) bridge.surfaceDblClick(docId); }, true);
        window.addEventListener('focus', function () { if (bridge) bridge.surfaceFocus(docId); }, true);

        new QWebChannel(qt.webChannelTransport, function (channel) {
            bridge = channel.objects.bridge;
            bridge.ready(docId, function (cfg) {
                defaultClass = cfg.defaultClass || '';
                TABLE_TEMPLATE = cfg.tableTemplate || '';
                showDetails(!!cfg.showDetails);
                var first = b.firstElementChild;
                caretInto(first || b);
                resetHistory();
                pushState();
                bridge.documentReady(docId);
            });
        });
    }

    function showDetails(on) {
        doc.documentElement.classList.toggle('zov-tags', !!on);
    }

    window.zov = {
        read: function () { flushRecords(); return { doc: docId, dirty: dirty, html: bodyHtml() }; },
        load: load,
        exec: exec,
        applyClass: applyClass,
        insertHtml: function (h) { insertHtml(h); stateSoon(); return bodyHtml(); },
        linkInfo: linkInfo,
        editLink: editLink,
        setBody: setBody,
        showDetails: showDetails,
        pushState: pushState,
        selectNode: function (selector, contentsOnly) {
            // Selects an element (or its contents) found by a CSS selector (tests, tools).
            var el = body().querySelector(selector);
            if (!el)
                return 0;
            var r = doc.createRange();
            if (contentsOnly)
                r.selectNodeContents(el);
            else
                r.selectNode(el);
            var s = window.getSelection();
            s.removeAllRanges();
            s.addRange(r);
            return pushState();
        },
        clearSelection: function () { window.getSelection().removeAllRanges(); },
        // Before a paste: the step it makes and the paste that follows are one undo step.
        prepareEmptyBlock: function () {
            flushRecords();
            history.kind = 'prepare';
            return !!prepareEmptyBlock();
        },
        select: function (startPath, startOffset, endPath, endOffset) {
            // Test and tool hook: selects between two nodes given as child-index paths.
            function node(path) {
                var n = body();
                path.forEach(function (i) { n = n.childNodes[i]; });
                return n;
            }
            var r = doc.createRange();
            r.setStart(node(startPath), startOffset);
            r.setEnd(node(endPath), endOffset);
            var s = window.getSelection();
            s.removeAllRanges();
            s.addRange(r);
            return pushState();
        },
        selectText: function (needle, occurrence, caretOffset) {
            // Selects the n-th occurrence of a text inside one text node (tests, tools).
            var w = doc.createTreeWalker(body(), NodeFilter.SHOW_TEXT);
            var k = occurrence || 0;
            while (w.nextNode()) {
                var t = w.currentNode, i = t.data.indexOf(needle);
                while (i >= 0) {
                    if (k-- === 0) {
                        var r = doc.createRange();
                        if (typeof caretOffset === 'number') {
                            r.setStart(t, i + caretOffset);
                            r.collapse(true);
                        } else {
                            r.setStart(t, i);
                            r.setEnd(t, i + needle.length);
                        }
                        var s = window.getSelection();
                        s.removeAllRanges();
                        s.addRange(r);
                        return pushState();
                    }
                    i = t.data.indexOf(needle, i + 1);
                }
            }
            return 0;
        }
    };

    if (doc.readyState === 'loading')
        doc.addEventListener('DOMContentLoaded', boot);
    else
        boot();
})();
