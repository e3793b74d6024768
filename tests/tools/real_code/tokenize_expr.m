function tokens = tokenize_expr(s)
% Splits an arithmetic expression into number, name and operator tokens.
tokens = struct('kind', {}, 'text', {});
k = 1;
while k <= length(s)
    c = s(k);
    if isspace(c)
        k = k + 1;
    elseif any(c == '0123456789.')
        j = k;
        while j <= length(s) && any(s(j) == '0123456789.eE')
            j = j + 1;
        end
        tokens(end+1) = struct('kind', 'number', 'text', s(k:j-1)); %#ok<AGROW>
        k = j;
    elseif isletter(c)
        [name, rest] = strtok(s(k:end), ' +-*/()');
        tokens(end+1) = struct('kind', 'name', 'text', name); %#ok<AGROW>
        k = length(s) - length(rest) + 1;
    elseif ismember(c, '+-*/^()')
        tokens(end+1) = struct('kind', 'op', 'text', c); %#ok<AGROW>
        k = k + 1;
    else
        error('demo:tokenize:char', 'Unexpected character ''%c'' at %d.', c, k);
    end
end
end
