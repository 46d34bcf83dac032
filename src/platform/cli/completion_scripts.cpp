/*
 * Turns a shell name and a program name into a completion script, and into the help that tells how
 * to load it. Each script is a raw-string template with @...@ markers, which CompletionScript
 * copies and fills in. The scripts follow one protocol: run the program with __complete, "--", the
 * finished words and the word being typed, then take the last output line as a directive starting
 * with ":" and the lines before it as candidates, each a value with an optional tab and
 * description. The directive :files asks for local paths instead.
 */
#include "platform/cli/completion_scripts.h"

namespace orvex::platform::cli {
namespace {

// Script templates. @PROG@ is the program's name, @FN@ the same made fit for a function name,
// @DESC@ "true" or "false" for the shell's own command of that name, @PSDESC@ the same in
// PowerShell.

constexpr std::string_view kBash =
    R"SCRIPT(# bash completion for @PROG@                                -*- shell-script -*-
# The candidates come from "@PROG@ __complete"; when it fails nothing is offered.

__@FN@_complete() {
    # Words as the program sees them: bash splits "file:x" and "--output=x" at ":" and "=",
    # so the pieces that touch are put together again.
    local line="${COMP_LINE:0:COMP_POINT}"
    local -a words=()
    local i w pos=0 before start=0 bstart=0
    for ((i = 0; i <= COMP_CWORD; i++)); do
        w="${COMP_WORDS[i]}"
        before=$pos
        while ((pos < ${#line})) && [[ "${line:pos:1}" == [[:space:]] ]]; do
            ((pos++))
        done
        if ((i > 0 && pos == before)); then
            words[${#words[@]}-1]+="$w"
        else
            words+=("$w")
            start=$pos
        fi
        bstart=$pos
        ((pos += ${#w}))
    done
    local cur="${line:start}"
    # The part of the word before the piece that bash replaces.
    local lead=$((bstart - start))
    words[${#words[@]}-1]="$cur"

    local prog="${words[0]}"
    [[ $prog == "~/"* ]] && prog="$HOME/${prog#\~/}"
    local out
    out=$("$prog" __complete -- "${words[@]:1}" 2>/dev/null) || return 0
    local -a lines=()
    mapfile -t lines <<<"$out"
    local n=${#lines[@]}
    ((n > 0)) || return 0
    local directive="${lines[n-1]}"
    [[ $directive == :* ]] || return 0
    unset 'lines[n-1]'

    COMPREPLY=()
    local l
    if [[ $directive == :files ]]; then
        while IFS= read -r l; do
            [[ -d $l && $l != */ ]] && l+=/
            l="file:$l"
            COMPREPLY+=("${l:lead}")
        done < <(compgen -f -- "${cur#file:}")
        if ((${#COMPREPLY[@]} == 1)) && [[ ${COMPREPLY[0]} == */ ]]; then
            compopt -o nospace
        fi
        return 0
    fi
    [[ $directive == :nospace ]] && compopt -o nospace

    local -a names=() descs=()
    for l in "${lines[@]}"; do
        names+=("${l%%$'\t'*}")
        if [[ $l == *$'\t'* ]]; then descs+=("${l#*$'\t'}"); else descs+=(""); fi
    done
    # Descriptions only in a list of several, and only once the names have nothing more in
    # common than what is typed: otherwise bash would insert part of a description.
    local common="${names[0]}"
    for l in "${names[@]}"; do
        while [[ ${l:0:${#common}} != "$common" ]]; do common="${common:0:${#common}-1}"; done
    done
    if @DESC@ && ((${#names[@]} > 1)) && ((${#common} <= ${#cur})); then
        local width=0 entry cols=${COLUMNS:-80}
        for l in "${names[@]}"; do ((${#l} - lead > width)) && width=$((${#l} - lead)); done
        for i in "${!names[@]}"; do
            entry="${names[i]:lead}"
            if [[ -n ${descs[i]} ]]; then
                printf -v entry '%-*s  (%s)' "$width" "$entry" "${descs[i]}"
                ((${#entry} >= cols)) && entry="${entry:0:cols-2})"
            fi
            COMPREPLY+=("$entry")
        done
    else
        for l in "${names[@]}"; do COMPREPLY+=("${l:lead}"); done
    fi
    return 0
}

complete -F __@FN@_complete @PROG@
)SCRIPT";

// A name goes to _describe with its colons escaped, because _describe ends the name at the first
// bare colon: "npm:left-pad", a tab and "pads" become "npm\:left-pad:pads". The (Q) flag strips
// the quoting from earlier words, so the program gets them as on a real run. For :files, compset
// moves "file:" out of the matched part and _files sees a plain path. The closing test tells an
// autoloaded file, whose body must complete at once, from a sourced one, which only registers with
// compdef.
constexpr std::string_view kZsh = R"SCRIPT(#compdef @PROG@
# zsh completion for @PROG@. The candidates come from "@PROG@ __complete"; when it fails nothing
# is offered.

_@FN@() {
    local prog=${words[1]} out directive line name
    local -a lines candidates
    [[ $prog == "~/"* ]] && prog=$HOME/${prog#\~/}
    out=$("$prog" __complete -- "${(@Q)words[2,CURRENT-1]}" "$PREFIX" 2>/dev/null) || return 1
    lines=("${(@f)out}")
    directive=${lines[-1]}
    [[ $directive == :* ]] || return 1
    lines=("${(@)lines[1,-2]}")
    if [[ $directive == :files ]]; then
        compset -P 'file:' && _files
        return
    fi
    for line in $lines; do
        name=${line%%$'\t'*}
        if @DESC@ && [[ $line == *$'\t'* ]]; then
            candidates+=("${name//:/\\:}:${line#*$'\t'}")
        else
            candidates+=("${name//:/\\:}")
        fi
    done
    (( ${#candidates} )) || return 1
    if [[ $directive == :nospace ]]; then
        _describe -t values '@PROG@' candidates -S ''
    else
        _describe -t values '@PROG@' candidates
    fi
}

if [[ ${funcstack[1]} == _@FN@ ]]; then
    _@FN@ "$@"
else
    compdef _@FN@ @PROG@
fi
)SCRIPT";

// "$current" is quoted so that an empty word is still passed as an argument. Fish splits a
// candidate at the tab and shows the rest as its description, so with descriptions on a line goes
// through unchanged, and with them off it is cut from the tab on. For :files the prefix is taken
// off before the path lookup and put back on each result, or the result would not match the typed
// word.
constexpr std::string_view kFish =
    R"SCRIPT(# fish completion for @PROG@. The candidates come from "@PROG@ __complete"; when it fails
# nothing is offered.

function __@FN@_complete
    set -l tokens (commandline -opc)
    set -l current (commandline -ct)
    set -l out ($tokens[1] __complete -- $tokens[2..-1] "$current" 2>/dev/null)
    or return
    set -l directive $out[-1]
    string match -q -- ':*' "$directive"; or return
    set -e out[-1]
    if test "$directive" = :files
        for path in (__fish_complete_path (string replace -r -- '^file:' '' "$current"))
            echo "file:$path"
        end
        return
    end
    for line in $out
        if @DESC@
            echo $line
        else
            string replace -r -- '\t.*' '' $line
        end
    end
end

complete -c @PROG@ -f -a '(__@FN@_complete)'
)SCRIPT";

// The @() wrappers keep a single item an array; without them one line of output would be a string
// and $out[-1] its last character. A word being typed is also the last command element, so it is
// taken off $words and passed on its own as $current. For :files, Substring(5) removes "file:",
// and since $_.Name is a bare name the directory is joined on again: "file:src/ma" looks up
// "src/ma*" and offers names under "src".
constexpr std::string_view kPowerShell =
    R"SCRIPT(# powershell completion for @PROG@. The candidates come from "@PROG@ __complete"; when it
# fails nothing is offered.

Register-ArgumentCompleter -CommandName '@PROG@' -Native -ScriptBlock {
    param($WordToComplete, $CommandAst, $CursorPosition)
    $words = @($CommandAst.CommandElements |
        Where-Object { $_.Extent.StartOffset -lt $CursorPosition } |
        ForEach-Object { $_.Extent.Text })
    if ($WordToComplete -ne '') { $words = @($words | Select-Object -First ($words.Count - 1)) }
    $program = $words[0]
    $rest = @($words | Select-Object -Skip 1)
    # Before 7.3 an empty argument only reaches a program written as "".
    $current = $WordToComplete
    if ($current -eq '' -and ($PSVersionTable.PSVersion -lt [version]'7.3' -or
            $PSNativeCommandArgumentPassing -eq 'Legacy')) { $current = '""' }
    $out = @(& $program __complete -- @rest $current 2>$null)
    if ($LASTEXITCODE -ne 0 -or $out.Count -eq 0) { return }
    $directive = $out[-1]
    if (-not $directive.StartsWith(':')) { return }
    $lines = @($out | Select-Object -First ($out.Count - 1))
    if ($directive -eq ':files') {
        $path = $WordToComplete.Substring(5)
        $dir = Split-Path -Path $path -Parent
        Get-ChildItem -Path "$path*" -Force -ErrorAction SilentlyContinue | ForEach-Object {
            $name = if ($dir) { Join-Path $dir $_.Name } else { $_.Name }
            if ($_.PSIsContainer) { $name += [System.IO.Path]::DirectorySeparatorChar }
            [System.Management.Automation.CompletionResult]::new("file:$name", $name, 'ProviderItem', $name)
        }
        return
    }
    foreach ($line in $lines) {
        $parts = $line -split "`t", 2
        $value = $parts[0]
        $tip = if (@PSDESC@ -and $parts.Count -gt 1) { $parts[1] } else { $value }
        [System.Management.Automation.CompletionResult]::new($value, $value, 'ParameterValue', $tip)
    }
}
)SCRIPT";

// Replaces in place, left to right. The search resumes after the inserted text, so a `to` that
// contains `from` is not expanded again and the loop ends. `from` must not be empty: an empty
// needle is found at every position, and the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// Keeps ASCII letters and digits and turns each other byte into '_', so "my-tool" becomes
// "my_tool" and a two-byte UTF-8 letter becomes two underscores. A leading digit may stay because
// the templates put an underscore before the marker.
std::string FunctionName(std::string_view program) {
  std::string out;
  for (char c : program) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    out.push_back(ok ? c : '_');
  }
  return out;
}

}  // namespace

std::string CompletionScript(std::string_view shell, std::string_view program, bool descriptions) {
  std::string script;
  if (shell == "bash") {
    script = kBash;
  } else if (shell == "zsh") {
    script = kZsh;
  } else if (shell == "fish") {
    script = kFish;
  } else if (shell == "powershell") {
    script = kPowerShell;
  } else {
    return "";
  }
  ReplaceAll(script, "@PROG@", program);
  // For a program "my-tool" the bash script defines __my_tool_complete but still registers it for
  // the command "my-tool".
  ReplaceAll(script, "@FN@", FunctionName(program));
  // This pass leaves @PSDESC@ alone, since the D there follows an S and not an "@". The bash, zsh
  // and fish templates run the word as a command inside an if, while PowerShell needs $true or
  // $false.
  ReplaceAll(script, "@DESC@", descriptions ? "true" : "false");
  ReplaceAll(script, "@PSDESC@", descriptions ? "$true" : "$false");
  return script;
}

// The token notice in `needs` follows the first line for each shell. An unknown shell gives an
// empty string, as in CompletionScript.
std::string CompletionHelp(std::string_view shell, std::string_view program) {
  const std::string p(program);
  const std::string needs =
      "The script asks " + p + " for the candidates as you type, so they are offered only where\n" +
      p + " finds its API token (ORVEX_API_TOKEN); writing the script needs the token too.\n\n";
  // The bash-completion package finds a file here by the name of the command being completed,
  // hence a file named exactly like the program.
  if (shell == "bash") {
    return "Generate the autocompletion script for the bash shell.\n\n" + needs +
           "To load completions in your current shell session:\n\n"
           "\tsource <(" +
           p +
           " completion bash)\n\n"
           "To load completions for every new session, write the script once where the\n"
           "bash-completion package looks for it:\n\n"
           "\tmkdir -p ~/.local/share/bash-completion/completions\n"
           "\t" +
           p + " completion bash > ~/.local/share/bash-completion/completions/" + p +
           "\n\n(for every user of the machine: /etc/bash_completion.d/" + p +
           "). Without bash-completion, save\nthe script anywhere and add \"source <that file>\" "
           "to ~/.bashrc.\n\n"
           "You will need to start a new shell for this setup to take effect.\n";
  }
  // compinit scans the fpath directories for files whose names begin with an underscore, so both
  // the file name and setting fpath before compinit matter.
  if (shell == "zsh") {
    return "Generate the autocompletion script for the zsh shell.\n\n" + needs +
           "If shell completion is not already enabled in your environment you will need\n"
           "to enable it. You can execute the following once:\n\n"
           "\techo \"autoload -U compinit; compinit\" >> ~/.zshrc\n\n"
           "To load completions in your current shell session:\n\n"
           "\tsource <(" +
           p +
           " completion zsh)\n\n"
           "To load completions for every new session, write the script once to a directory of\n"
           "your fpath, named _" +
           p +
           ":\n\n"
           "\tmkdir -p ~/.zfunc\n"
           "\t" +
           p + " completion zsh > ~/.zfunc/_" + p +
           "\n\n"
           "and put \"fpath=(~/.zfunc $fpath)\" in ~/.zshrc before compinit. For every user of\n"
           "the machine, /usr/local/share/zsh/site-functions/_" +
           p +
           " is such a place.\n\n"
           "You will need to start a new shell for this setup to take effect.\n";
  }
  if (shell == "fish") {
    return "Generate the autocompletion script for the fish shell.\n\n" + needs +
           "To load completions in your current shell session:\n\n"
           "\t" +
           p +
           " completion fish | source\n\n"
           "To load completions for every new session, execute once:\n\n"
           "\t" +
           p + " completion fish > ~/.config/fish/completions/" + p +
           ".fish\n\n"
           "You will need to start a new shell for this setup to take effect.\n";
  }
  // Out-String joins the script's lines into one string; without it Invoke-Expression would get
  // them one at a time and fail on the first unfinished block.
  if (shell == "powershell") {
    return "Generate the autocompletion script for powershell.\n\n" + needs +
           "To load completions in your current shell session:\n\n"
           "\t" +
           p +
           " completion powershell | Out-String | Invoke-Expression\n\n"
           "To load completions for every new session, add the output of the above command\n"
           "to your powershell profile ($PROFILE):\n\n"
           "\t" +
           p + " completion powershell >> $PROFILE\n";
  }
  return "";
}

}  // namespace orvex::platform::cli
