function out = text_tools(str, mode)
%TEXT_TOOLS String helpers: title case, word count, reversal.
switch lower(mode)
    case 'title'
        words = strsplit(strtrim(str), ' ');
        for k = 1:numel(words)
            w = words{k};
            if ~isempty(w)
                words{k} = [upper(w(1)) lower(w(2:end))];
            end
        end
        out = strjoin(words, ' ');
    case {'count', 'words'}
        out = numel(regexp(str, '\S+', 'match'));
    case 'reverse'
        out = fliplr(str);
    case 'vowels'
        out = sum(ismember(lower(str), 'aeiou'));
    otherwise
        error('text_tools:mode', 'Unknown mode ''%s''.', mode);
end
end
