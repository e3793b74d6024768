function out = subsref(p, s)
%SUBSREF p(x) evaluates, p.coef reads the coefficients.
switch s(1).type
    case '()'
        out = polyval(p.coef, s(1).subs{:});
    case '.'
        if strcmp(s(1).subs, 'coef')
            out = p.coef;
        else
            error('demo:Polynomial:field', 'No field %s.', s(1).subs);
        end
    otherwise
        error('demo:Polynomial:index', 'Brace indexing is not supported.');
end
if numel(s) > 1
    out = subsref(out, s(2:end));
end
end
